#pragma once
// Convex hull by gift wrapping: from the leftmost point, each next corner is the one that
// makes the widest angle with the way back.
#include "platform/math/vec.hpp"

#include <vector>

namespace Utils {
/// The convex hull of the points, clockwise seen from above, starting at the point with the
/// smallest x, with corners that turn by less than 0.1 degrees left out. Fewer than 4 points
/// come back as they are; so do points among which no hull can be started (all on one ray
/// from the leftmost point, or all at one place).
std::vector<Vec3> MakeConvex(const std::vector<Vec3>& vertices);
/// The hull of `allVertices` at `indices`, as vertex numbers in hull order, turned to start
/// at `n` when `n` is on it. The numbers must name pairwise distinct positions (of two at one
/// place the first counts); numbers that name no vertex are left out (logged).
std::vector<int> MakeConvexIndices(const std::vector<int>& indices, const std::vector<Vec3>& allVertices, int n);
}  // namespace Utils
