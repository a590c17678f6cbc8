/*
 * Reads the bound framebuffer back from GL, turns it into an opaque, top-down image and has stb
 * encode it as a PNG. It needs a current GL context and must run before the buffer swap, after
 * which a back buffer's contents are undefined.
 */
#include "hosts/desktop/screenshot.hpp"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <vector>

namespace Screenshot {
bool Write(const std::string& path, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = path + ": nothing to capture, the window has no pixels";
    return false;
  }
  // Widening before the multiplication keeps the byte count out of int arithmetic.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  // An alignment of 8 would pad odd widths: 3 pixels take 12 bytes but advance 16, overrunning the
  // buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    error = path + ": reading the window's pixels failed";
    return false;
  }
  // GL rows run bottom-up; PNG rows top-down. The picture is opaque whatever the buffer's alpha.
  std::vector<std::uint8_t> rows(pixels.size());
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With height 3, output row 0 takes GL row 2 and output row 2 takes GL row 0.
    const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    std::uint8_t* dst = rows.data() + static_cast<std::size_t>(y) * stride;
    for (std::size_t i = 0; i < stride; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
      dst[i + 3] = 255;
    }
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rows.data(), static_cast<int>(stride))) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}
}  // namespace Screenshot
