#pragma once
// Orientation of a loop by its first decisive turn. Clockwise is seen from above, with x to
// the right and z up the view; a positive (clockwise) turn bends to the right.
#include "platform/math/vec.hpp"

#include <vector>

namespace Utils {
/// Reverses `vertices` in place unless it already turns the asked way. The walk starts at the
/// point with the smallest x (`axis` up or along z; smallest z for `axis` along x; an axis of
/// almost zero length counts as up) and stops at the first turn of 0.1 degrees or more about
/// the world up axis. A loop without such a turn is left alone. Returns `vertices`.
std::vector<Vec3>& MakeClockWise(std::vector<Vec3>& vertices, bool clockwise, Vec3 axis);
/// The loop `vertices` at `indices`: reverses `indices` in place unless the first turn of
/// 0.001 degrees or more, walked from the start, goes the asked way. An index naming no
/// vertex leaves `indices` alone (logged). Returns `indices`.
std::vector<int>& MakeClockWise(const std::vector<Vec3>& vertices, std::vector<int>& indices, bool clockwise);
}  // namespace Utils
