#pragma once
// Point-list operations and the segment test the cut lines are built on.
#include "platform/math/vec.hpp"
#include "platform/scene/line_renderer.hpp"

namespace Utils {
/// Whether segments a->b and c->d cross in the x-z plane. With `touching` the closed
/// ranges count (end points included); without it both parameters must lie in
/// (0.01, 0.99). On a crossing p gets x, z along a->b and the mean height of the four ends;
/// otherwise p is zero. Parallel, collinear, zero-length and NaN segments never cross.
bool IsIntersecting(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, Vec3& p, bool touching);
/// Inserts p so that it ends at index i; an index outside [0, count - 1] changes nothing.
LineRenderer& AddPointToLine(LineRenderer& line, const Vec3& p, int i);
/// Drops the first point (an empty line stays empty).
LineRenderer& RemoveHeadFromLine(LineRenderer& line);
}  // namespace Utils
