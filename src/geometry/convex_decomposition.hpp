#pragma once
// Splitting a concave loop into convex pieces along inner diagonals.
#include "platform/math/vec.hpp"

#include <vector>

namespace Utils {
/// Whether the loop, read as counter-clockwise seen from above, has a reflex corner (one
/// that turns clockwise). `concaveIndices` gets the positions of those corners, tested in
/// the order 1, 2, ..., n - 1, 0.
bool IsConcave(const std::vector<Vec3>& vertices, std::vector<int>& concaveIndices);
/// Convex pieces of the loop: a convex loop is its own single piece; otherwise the first
/// reflex corner with an inner diagonal splits the loop in two (both keep the diagonal) and
/// each half is decomposed again. A loop that cannot be split is logged and kept whole.
std::vector<std::vector<Vec3>> DecomposeConcave(const std::vector<Vec3>& vertices);
/// Whether the segment between positions ia and ib runs inside the loop: it crosses no edge
/// (meeting one at an end does not count) and its midpoint is inside.
bool HasPath(const std::vector<Vec3>& vertices, int ia, int ib);
/// The points from position `start` on to `end`, both included, going round the loop;
/// never more than the loop holds. Positions are taken round the loop's length.
std::vector<Vec3> SplitVertices(const std::vector<Vec3>& vertices, int start, int end);
}  // namespace Utils
