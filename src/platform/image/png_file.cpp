/*
 * Moves pictures between Bitmap and files through stb, reporting failure by return value and
 * setting `error` only then.
 */
#include "platform/image/png_file.hpp"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

namespace PngFile {
bool Write(const std::filesystem::path& path, const Bitmap& image, std::string& error) {
  if (!image.valid()) {
    error = path.string() + ": nothing to write, the picture has no pixels";
    return false;
  }
  // The last argument is the byte distance between rows: they are packed, so 4 bytes times the
  // width.
  if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = path.string() + ": cannot write the PNG file";
    return false;
  }
  return true;
}

std::optional<Bitmap> Read(const std::filesystem::path& path, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes the decoder deliver RGBA whatever the file holds; `channels` only receives
  // the file's own count.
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
  // The decoder's buffer must be released here, after its bytes are copied.
  stbi_image_free(data);
  return img;
}
}  // namespace PngFile
