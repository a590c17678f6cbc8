#pragma once
// Areas of loops on the floor.
#include "platform/math/vec.hpp"

#include <vector>

namespace Utils {
/// Signed area in the x-z plane: half the sum of p.x q.z - p.z q.x over consecutive pairs,
/// starting with (last, first). Positive is counter-clockwise with x right and z up the view.
float CalculateArea(const std::vector<Vec3>& vertices);
}  // namespace Utils
