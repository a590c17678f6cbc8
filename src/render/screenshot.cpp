/*
 * Copies the bound framebuffer into memory and stores such pictures as PNG files. Read fetches the
 * pixels from GL, turns the rows top-down and forces alpha to 255; the result can go straight to
 * WritePng, which checks the byte count against the size before encoding. Failures come back as
 * false with a message.
 */
#include "render/screenshot.hpp"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

namespace Screenshot {
bool Read(int width, int height, Pixels& out, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "nothing to capture, the window has no pixels";
    return false;
  }
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  // Rows must arrive without padding, because the copy below steps by width * 4. Under an
  // alignment of 8, a 3-pixel row would take 16 bytes instead of 12.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  if (glGetError() != GL_NO_ERROR) {
    error = "reading the window's pixels failed";
    return false;
  }
  // GL rows run bottom-up; pictures top-down. The picture is opaque whatever the buffer's alpha.
  out.width = width;
  out.height = height;
  out.rgba.resize(pixels.size());
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
    std::uint8_t* dst = out.rgba.data() + static_cast<std::size_t>(y) * stride;
    for (std::size_t i = 0; i < stride; i += 4) {
      dst[i] = src[i];
      dst[i + 1] = src[i + 1];
      dst[i + 2] = src[i + 2];
      dst[i + 3] = 255;
    }
  }
  return true;
}

bool WritePng(const Pixels& pixels, const std::string& path, std::string& error) {
  const std::size_t stride = static_cast<std::size_t>(pixels.width) * 4;
  // The exact size match keeps the encoder from reading past the end of rgba.
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.rgba.size() != stride * pixels.height) {
    error = path + ": nothing to write, the picture is empty";
    return false;
  }
  if (!stbi_write_png(path.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), static_cast<int>(stride))) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}
}  // namespace Screenshot
