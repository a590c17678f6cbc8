#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

float Canvas::ScaleFactor(Vec2 screen) const {
  if (!(screen.x > 0 && screen.y > 0 && std::isfinite(screen.x) && std::isfinite(screen.y))) return 1;
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0)) return 1;
  // A landscape window fits the reference screen turned on its side, so the HUD keeps the
  // size it has in portrait instead of shrinking to fit the short side with the long one.
  const float refLong = std::max(referenceResolution.x, referenceResolution.y);
  const float refShort = std::min(referenceResolution.x, referenceResolution.y);
  const float screenLong = std::max(screen.x, screen.y), screenShort = std::min(screen.x, screen.y);
  return std::min(screenLong / refLong, screenShort / refShort);
}

Vec2 Canvas::Size(Vec2 screen) const {
  float s = ScaleFactor(screen);
  bool good = screen.x > 0 && screen.y > 0 && std::isfinite(screen.x) && std::isfinite(screen.y);
  return good ? screen / s : referenceResolution;
}
