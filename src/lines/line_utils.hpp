#pragma once
// Point-list operations and the segment test the cut lines are built on.
#include "geometry/segments.hpp"
#include "lines/line_points.hpp"
#include "platform/math/vec.hpp"

namespace Utils {
/// Inserts p so that it ends at index i; an index outside [0, count - 1] changes nothing.
LinePoints& AddPointToLine(LinePoints& line, const Vec3& p, int i);
/// Drops the first point (an empty line stays empty).
LinePoints& RemoveHeadFromLine(LinePoints& line);
}  // namespace Utils
