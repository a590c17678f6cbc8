/*
 * Moves pictures between Bitmap and image files through stb. Writing checks the picture, encodes
 * it to a string and hands that to AtomicFile; reading decodes and copies the pixels into a
 * Bitmap. Either one, on failure, fills `error` with a message that starts with the path.
 */
#include "platform/image/png_file.hpp"

#include "platform/store/atomic_file.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <string>

namespace PngFile {
bool Write(const std::filesystem::path& path, const Bitmap& image, std::string& error) {
  if (!image.valid()) {
    error = path.string() + ": nothing to write, the picture has no pixels";
    return false;
  }
  // Encoded in memory, then put in place whole: a picture is never left half written.
  std::string png;
  // stb takes a plain function pointer, so the lambda captures nothing and the string arrives
  // through `to`. It appends because the encoder may deliver its output in pieces.
  auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = path.string() + ": cannot encode the PNG file";
    return false;
  }
  if (std::string why = AtomicFile::Write(path, png); !why.empty()) {
    error = path.string() + ": cannot write the PNG file (" + why + ")";
    return false;
  }
  return true;
}

std::optional<Bitmap> Read(const std::filesystem::path& path, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb convert to RGBA whatever the file holds, which the size computed below
  // relies on.
  stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
  if (!data) {
    error = path.string() + ": cannot read the picture (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
    return std::nullopt;
  }
  Bitmap img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  std::memcpy(img.rgba.data(), data, img.rgba.size());
  stbi_image_free(data);
  return img;
}
}  // namespace PngFile
