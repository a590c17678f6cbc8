/*
 * Solves for the parameters t along a->b and u along c->d in the x-z plane and accepts the
 * crossing by their ranges.
 */
#include "geometry/segments.hpp"

namespace Utils {
bool IsIntersecting(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec3& p, bool touching) {
  float rx = b.x - a.x, rz = b.z - a.z;
  float sx = d.x - c.x, sz = d.z - c.z;
  // Zero for parallel segments; the divisions then give infinity or NaN, which fail the range
  // tests below.
  float den = rx * sz - rz * sx;
  float t = ((a.z - c.z) * sx - (a.x - c.x) * sz) / den;
  float u = (rx * (a.z - c.z) - rz * (a.x - c.x)) / den;
  bool cross = touching ? (t >= 0 && t <= 1 && u >= 0 && u <= 1)
                        : (t > 0.01f && t < 0.99f && u > 0.01f && u < 0.99f);
  if (!cross) {
    p = Vec3(0);
    return false;
  }
  p = Vec3(a.x + t * rx, (a.y + b.y + c.y + d.y) * 0.25f, a.z + t * rz);
  return true;
}
}  // namespace Utils
