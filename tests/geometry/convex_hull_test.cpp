/*
 * Checks the convex hull of points in x and z, once as points and once as numbers into a vertex
 * list. A computed hull runs clockwise with x right and z up, and drops inner points and points on
 * an edge. Three entries are not put through this: they keep their order, and the index form at
 * most turns them to start at n.
 */
#include "geometry/convex_hull.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {
Vec3 P(float x, float z) { return {x, 0, z}; }
// Corners 0 to 3 counter-clockwise, 4 in the middle.
const std::vector<Vec3> kSquareAndCentre{P(0, 0), P(1, 0), P(1, 1), P(0, 1), P(0.5f, 0.5f)};
}  // namespace

TEST(MakeConvex, HullIsClockwiseWithoutInnerOrEdgePoints) {
  struct Case {
    const char* name;
    std::vector<Vec3> points;
    std::vector<Vec3> hull;
  } cases[] = {
      {"square and its centre", kSquareAndCentre, {P(0, 1), P(1, 1), P(1, 0), P(0, 0)}},
      {"a point on an edge goes", {P(0, 0), P(1, 0), P(2, 0), P(2, 2), P(0, 2)}, {P(0, 2), P(2, 2), P(2, 0), P(0, 0)}},
      {"clockwise input keeps its turn",
       {P(0, 0), P(0, 2), P(2, 2), P(2, 0), P(1, 1)},
       {P(0, 0), P(0, 2), P(2, 2), P(2, 0)}},
      {"three points come back as they are", {P(0, 0), P(1, 0), P(0, 1)}, {P(0, 0), P(1, 0), P(0, 1)}},
      {"all on one ray from the leftmost: no hull, as they are",
       {P(0, 0), P(1, 0), P(2, 0), P(3, 0)},
       {P(0, 0), P(1, 0), P(2, 0), P(3, 0)}},
  };
  // The three-point case is counter-clockwise and stays so, and the points on one line come back
  // complete. A caller can therefore not count on a clockwise result for such input.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::MakeConvex(c.points), c.hull);
  }
}

TEST(MakeConvexIndices, HullNumbersTurnedToStartAtN) {
  const std::vector<Vec3> all = kSquareAndCentre;
  struct Case {
    const char* name;
    std::vector<int> indices;
    int n;
    std::vector<int> expected;
  } cases[] = {
      {"n on the hull", {0, 1, 2, 3, 4}, 1, {1, 0, 3, 2}},
      {"n inside: from the hull's first point", {0, 1, 2, 3, 4}, 4, {3, 2, 1, 0}},
      {"three numbers keep their order", {2, 0, 4}, 0, {0, 4, 2}},
      {"three numbers without n", {2, 0, 4}, 3, {2, 0, 4}},
      {"a number naming no vertex is left out", {0, 1, 9, 2, 3}, 0, {0, 3, 2, 1}},
  };
  // The hull of the square is 3, 2, 1, 0, and turning it to start at 1 gives 1, 0, 3, 2. The order
  // round the loop is untouched; only the starting place moves. With five vertices the number 9
  // names none and must be skipped before any lookup.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::MakeConvexIndices(c.indices, all, c.n), c.expected);
  }
}
