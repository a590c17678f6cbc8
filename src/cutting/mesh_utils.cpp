/*
 * Sums a signed loop area with a trailing pointer that starts at the last point, so the closing
 * edge counts too.
 */
#include "cutting/mesh_utils.hpp"

namespace Utils {
float CalculateArea(const std::vector<Vec3>& v) {
  if (v.empty()) return 0;
  float sum = 0;
  const Vec3* p = &v.back();
  for (const Vec3& q : v) {
    sum += p->x * q.z - p->z * q.x;
    p = &q;
  }
  return sum * 0.5f;
}
}  // namespace Utils
