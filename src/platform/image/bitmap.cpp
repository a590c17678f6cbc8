/*
 * Converts between float colours and the packed bytes of a picture; Filled sizes the buffer before
 * SetPixel writes into it.
 */
#include "platform/image/bitmap.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Clamping comes before the cast so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t Byte(float c) { return static_cast<std::uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Bitmap Bitmap::Filled(int width, int height, const Color& color) {
  Bitmap img;
  img.width = std::max(width, 0);
  img.height = std::max(height, 0);
  img.rgba.resize(static_cast<std::size_t>(img.pixelCount()) * 4);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) img.SetPixel(x, y, color);
  return img;
}

Color Bitmap::Pixel(int x, int y) const {
  // No range check: x and y must lie inside the picture. At width 10, pixel (3, 2) starts at byte
  // (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

void Bitmap::SetPixel(int x, int y, const Color& color) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  rgba[i] = Byte(color.r);
  rgba[i + 1] = Byte(color.g);
  rgba[i + 2] = Byte(color.b);
  rgba[i + 3] = Byte(color.a);
}
