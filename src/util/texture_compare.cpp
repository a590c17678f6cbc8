/*
 * Counts the pixels that differ and compares their share of the picture with the tolerance.
 */
#include "util/texture_compare.hpp"

#include <glm/geometric.hpp>

namespace Utils {
bool CompareTexture2D(const Bitmap& a, const Bitmap& b, float tolerance) {
  if (a.width != b.width || a.height != b.height) return false;
  const int pixels = a.pixelCount();
  // Returning here also keeps the division below from having a zero divisor.
  if (pixels == 0) return true;
  if (!a.valid() || !b.valid()) return false;
  int differing = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      Color d = a.Pixel(x, y) - b.Pixel(x, y);
      // Squared distance over all four channels; the negated test counts a NaN as differing.
      if (!(glm::dot(d, d) < Vectors::kSamePointSqr)) ++differing;
    }
  return static_cast<float>(differing) / static_cast<float>(pixels) <= tolerance;
}
}  // namespace Utils
