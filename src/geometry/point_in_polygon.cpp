/*
 * Adds up one GetAngle per polygon edge and compares the size of the sum with 1. Height plays no
 * part, since x and z alone are passed on.
 */
#include "geometry/point_in_polygon.hpp"

#include <cmath>

namespace Utils {
bool PointInPolygon(const std::vector<Vec3>& Points, const Vec3& p) {
  if (Points.empty()) return false;
  const std::size_t n = Points.size();
  // The closing edge, from the last point back to the first, starts the sum.
  float total = GetAngle(Points[n - 1].x, Points[n - 1].z, p.x, p.z, Points[0].x, Points[0].z);
  for (std::size_t i = 1; i < n; ++i)
    total += GetAngle(Points[i - 1].x, Points[i - 1].z, p.x, p.z, Points[i].x, Points[i].z);
  return std::abs(total) > 1;
}

float GetAngle(float Ax, float Ay, float Bx, float By, float Cx, float Cy) {
  // For A (1, 0), B (0, 0), C (0, 1) the cross product is 1 and the dot product 0, giving pi / 2.
  return std::atan2(CrossProductLength(Ax, Ay, Bx, By, Cx, Cy), DotProduct(Ax, Ay, Bx, By, Cx, Cy));
}

float DotProduct(float Ax, float Ay, float Bx, float By, float Cx, float Cy) {
  return (Ax - Bx) * (Cx - Bx) + (Ay - By) * (Cy - By);
}

float CrossProductLength(float Ax, float Ay, float Bx, float By, float Cx, float Cy) {
  return (Ax - Bx) * (Cy - By) - (Ay - By) * (Cx - Bx);
}
}  // namespace Utils
