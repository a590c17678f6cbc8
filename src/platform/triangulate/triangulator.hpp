#pragma once
// Ear clipping of a simple polygon given as a loop of 2D points.
#include "platform/math/vec.hpp"

#include <vector>

class Triangulator {
 public:
  /// Triangulates the loop `points` (implicitly closed, any orientation) by ear clipping.
  /// Returns indices into `points`, three per triangle. Fewer than 3 points give an empty
  /// list. On success every triangle has negative signed area in X-Y (with X = x and Y = z
  /// on the floor it faces up) and triangles come in reverse order of removal. When no ear
  /// is found in 2 x (remaining corners) tries in a row, the triangles found so far are
  /// returned as removed: positive signed area, removal order, part of the loop unfilled.
  static std::vector<int> Triangulate(const std::vector<Vec2>& points);

  /// Signed area 1/2 * sum(p.x * q.y - q.x * p.y) over consecutive pairs, the first pair
  /// being (last, first); positive for a counter-clockwise loop.
  static double SignedArea(const std::vector<Vec2>& points);
};
