#pragma once
// A picture as plain RGBA bytes, the form renderers read back and PNG files hold.
#include "platform/math/vec.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Bitmap {
  int width = 0;
  int height = 0;
  /// Four bytes a pixel (r, g, b, a), rows from the top down.
  std::vector<std::uint8_t> rgba;

  /// A picture of the given size filled with one colour (components in [0, 1]).
  static Bitmap Filled(int width, int height, const Color& color);

  int pixelCount() const { return width > 0 && height > 0 ? width * height : 0; }
  /// True when the size is positive and the bytes hold exactly its pixels.
  bool valid() const {
    return pixelCount() > 0 && rgba.size() == static_cast<std::size_t>(pixelCount()) * 4;
  }
  /// The pixel at column x, row y (from the top) with components in [0, 1].
  Color Pixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
};
