#pragma once
// Point in polygon by the sum of the angles the polygon's edges make at the point, and the
// 2D angle, dot and cross products it is built from.
#include "platform/math/vec.hpp"

#include <vector>

namespace Utils {
/// Whether p lies inside the loop `Points`, read in the x-z plane: the angles that the
/// edges subtend at p add up to about +-2 pi inside and about 0 outside (inside when the
/// sum exceeds 1 radian either way). An empty loop holds no point.
bool PointInPolygon(const std::vector<Vec3>& Points, const Vec3& p);
/// The signed angle ABC in radians, in (-pi, pi].
float GetAngle(float Ax, float Ay, float Bx, float By, float Cx, float Cy);
/// (A - B) . (C - B).
float DotProduct(float Ax, float Ay, float Bx, float By, float Cx, float Cy);
/// (Ax - Bx)(Cy - By) - (Ay - By)(Cx - Bx): the 2D cross product of A - B and C - B.
float CrossProductLength(float Ax, float Ay, float Bx, float By, float Cx, float Cy);
}  // namespace Utils
