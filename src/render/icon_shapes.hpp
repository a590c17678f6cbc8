#pragma once
// The built-in UI icons as flat triangles, fitted into the square centred in a rectangle.
#include "platform/ui/image.hpp"
#include "platform/ui/rect.hpp"

#include <vector>

class IconShapes {
 public:
  /// Appends three points per triangle (pixels, y down) for `icon` drawn in `box`.
  static void Build(Image::Icon icon, const Rect& box, std::vector<Vec2>& triangles);
};
