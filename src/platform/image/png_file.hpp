#pragma once
// PNG files to and from pictures.
#include "platform/image/bitmap.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace PngFile {
/// Writes `image` (which must be valid) as a PNG at `path`. False with a message naming the
/// file when it cannot.
bool Write(const std::filesystem::path& path, const Bitmap& image, std::string& error);
/// Reads a PNG (or any picture the decoder knows) as RGBA; nothing, with a message naming
/// the file, when it cannot.
std::optional<Bitmap> Read(const std::filesystem::path& path, std::string& error);
}  // namespace PngFile
