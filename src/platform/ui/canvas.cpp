/*
 * Turns a window size into the canvas scale and size.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

float Canvas::ScaleFactor(Vec2 screen) const {
  if (!(screen.x > 0 && screen.y > 0 && std::isfinite(screen.x) && std::isfinite(screen.y))) return 1;
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
  // The smaller ratio wins: a 1080 x 1200 window gives min(2, 1.25) = 1.25, and Size then returns
  // 864 x 960.
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::Size(Vec2 screen) const {
  float s = ScaleFactor(screen);
  bool good = screen.x > 0 && screen.y > 0 && std::isfinite(screen.x) && std::isfinite(screen.y);
  return good ? screen / s : referenceResolution;
}
