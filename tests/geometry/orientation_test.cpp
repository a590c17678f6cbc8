#include "geometry/orientation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
Vec3 P(float x, float z) { return {x, 0, z}; }

// Seen from above with x to the right and z up the view.
const std::vector<Vec3> kClockwiseSquare{P(0, 0), P(0, 1), P(1, 1), P(1, 0)};
const std::vector<Vec3> kCounterSquare{P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
const std::vector<Vec3> kLine{P(0, 0), P(1, 0), P(2, 0)};
// A counter-clockwise L listed from (2, 1), so that the first turn met from position 0 is
// the reflex corner (1, 1); the leftmost point (0, 2) is followed by a convex turn.
const std::vector<Vec3> kEll{P(2, 1), P(1, 1), P(1, 2), P(0, 2), P(0, 0), P(2, 0)};
// A counter-clockwise square with a notch pushed in at the bottom: the lowest point (0, 0)
// is followed by the reflex corner (1, 0.5), the leftmost point (0, 2) by a convex one.
const std::vector<Vec3> kNotch{P(0, 2), P(0, 0), P(1, 0.5f), P(2, 0), P(2, 2)};

std::vector<Vec3> Reversed(std::vector<Vec3> v) {
  std::reverse(v.begin(), v.end());
  return v;
}
}  // namespace

TEST(MakeClockWise, ReversesOnlyLoopsThatTurnTheOtherWay) {
  struct Case {
    const char* name;
    std::vector<Vec3> loop;
    bool clockwise;
    Vec3 axis;
    bool reversed;
  } cases[] = {
      {"clockwise square, clockwise asked", kClockwiseSquare, true, Vectors::up, false},
      {"clockwise square, counter-clockwise asked", kClockwiseSquare, false, Vectors::up, true},
      {"counter-clockwise square, clockwise asked", kCounterSquare, true, Vectors::up, true},
      {"counter-clockwise square, counter-clockwise asked", kCounterSquare, false, Vectors::up, false},
      {"points in a line: the turn back counts as clockwise", kLine, true, Vectors::up, false},
      {"points in a line, counter-clockwise asked", kLine, false, Vectors::up, true},
      {"the walk starts at the smallest x", kEll, true, Vectors::up, true},
      {"an axis of zero length counts as up", kEll, true, Vectors::zero, true},
      {"an axis along z also starts at the smallest x", kNotch, true, Vectors::forward, true},
      {"an axis along x starts at the smallest z, here the notch", kNotch, true, Vectors::right, false},
      {"all at one place: no decisive turn", {P(1, 1), P(1, 1), P(1, 1)}, false, Vectors::up, false},
      {"empty", {}, true, Vectors::up, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loop = c.loop;
    std::vector<Vec3>& out = Utils::MakeClockWise(loop, c.clockwise, c.axis);
    EXPECT_EQ(&out, &loop);
    EXPECT_EQ(loop, c.reversed ? Reversed(c.loop) : c.loop);
  }
}

TEST(MakeClockWise, IndexFormReordersOnlyTheNumbers) {
  const std::vector<Vec3> vertices{P(9, 9), P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
  struct Case {
    const char* name;
    std::vector<int> indices;
    bool clockwise;
    std::vector<int> expected;
  } cases[] = {
      {"counter-clockwise, clockwise asked", {1, 2, 3, 4}, true, {4, 3, 2, 1}},
      {"counter-clockwise kept", {1, 2, 3, 4}, false, {1, 2, 3, 4}},
      {"clockwise kept", {4, 3, 2, 1}, true, {4, 3, 2, 1}},
      {"an index naming no vertex leaves the order", {1, 2, 7}, true, {1, 2, 7}},
      {"empty", {}, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto indices = c.indices;
    std::vector<int>& out = Utils::MakeClockWise(vertices, indices, c.clockwise);
    EXPECT_EQ(&out, &indices);
    EXPECT_EQ(indices, c.expected);
  }
}

TEST(MakeClockWise, IndexFormHeedsTurnsThatThePointFormPassesOver) {
  // A clockwise loop whose first corner bends 0.05 degrees counter-clockwise: above the
  // index form's 0.001 degrees, below the point form's 0.1.
  const float rise = 10 * std::tan(0.05f * 3.14159265f / 180);
  std::vector<Vec3> loop{P(0, 0), P(10, 0), P(20, rise), P(10, -10)};
  std::vector<Vec3> points = loop;
  Utils::MakeClockWise(points, true, Vectors::up);
  EXPECT_EQ(points, loop);
  std::vector<int> indices{0, 1, 2, 3};
  Utils::MakeClockWise(loop, indices, true);
  EXPECT_EQ(indices, (std::vector<int>{3, 2, 1, 0}));
}
