#pragma once
// The segment test the cut lines, the convex decomposition and the hole cutter share.
#include "platform/math/vec.hpp"

namespace Utils {
/// Whether segments a->b and c->d cross in the x-z plane. With `touching` the closed
/// ranges count (end points included); without it both parameters must lie in
/// (0.01, 0.99). On a crossing p gets x, z along a->b and the mean height of the four ends;
/// otherwise p is zero. Parallel, collinear, zero-length and NaN segments never cross.
bool IsIntersecting(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec3& p, bool touching);
}  // namespace Utils
