#pragma once
// Developer routines on numbers: level wrapping, angle ranges, random ring points.
#include "platform/math/vec.hpp"

namespace Utils {
/// Levels from `start` on wrap into [start, end]: level - ((level - start) / n) * n with
/// n = end - start + 1 and the division truncating toward zero; n = 0 leaves `level` as is.
int ResolveLevel(int level, int start, int end);
/// Each angle (degrees) brought into [-180, 180] by whole turns; angles that are not finite
/// come back unchanged.
Vec3 NormalizeRot(const Vec3& angles);
/// A random point of the ring between the radii around `center`, at its height.
Vec3 GetRamdonBand(const Vec3& center, float radiusMin, float radiusMax);
}  // namespace Utils
