/*
 * Checks the signed area of corner loops, the reversal that gives a loop a wanted turn, unsigned
 * triangle and mesh areas, and the projection to two dimensions. Loops are measured in x and z,
 * and the sign of their area carries the turn: positive for counter-clockwise with x right and z
 * up. Triangle and surface areas have no sign, so facing does not matter there.
 */
#include "geometry/areas.hpp"
#include "platform/mesh/mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
Vec3 P(float x, float z) { return {x, 0.05f, z}; }

// Counter-clockwise seen with x right and z up: positive signed area.
std::vector<Vec3> UnitSquare() { return {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}; }
}  // namespace

TEST(CalculateArea, SignFollowsTheTurnAndReversingFlipsOnlyTheSign) {
  struct Case {
    const char* name;
    std::vector<Vec3> loop;
    float area;
  } cases[] = {
      {"counter-clockwise square", UnitSquare(), 1},
      {"clockwise rectangle", {P(0, 0), P(0, 3), P(2, 3), P(2, 0)}, -6},
      {"triangle away from the origin", {P(10, 10), P(14, 10), P(10, 13)}, 6},
      {"flat", {P(0, 0), P(1, 1), P(2, 2)}, 0},
      {"empty", {}, 0},
  };
  // The triangle away from the origin shows that position cancels out: its cross terms are -40, 82
  // and -30, which sum to 12, and half of that is 6.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(Utils::CalculateArea(c.loop), c.area);
    auto r = c.loop;
    std::reverse(r.begin(), r.end());
    EXPECT_FLOAT_EQ(Utils::CalculateArea(r), -c.area);
  }
}

TEST(MakeClockWiseArea, ReversesOnlyWhenTheSignDisagrees) {
  struct Case {
    const char* name;
    std::vector<Vec3> loop;
    bool clockwise;
    bool reversed;
  } cases[] = {
      {"positive wanted positive", UnitSquare(), false, false},
      {"positive wanted clockwise", UnitSquare(), true, true},
      {"clockwise wanted positive", {P(0, 1), P(1, 1), P(1, 0), P(0, 0)}, false, true},
      {"area 0 is left alone", {P(0, 0), P(1, 1), P(2, 2)}, false, false},
      {"area 0 is left alone either way", {P(0, 0), P(1, 1), P(2, 2)}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto loop = c.loop;
    // True asks for a negative area and false for a positive one. An area of 0 has no sign to
    // disagree with, so neither value reorders such a loop.
    Utils::MakeClockWiseArea(loop, c.clockwise);
    auto expected = c.loop;
    if (c.reversed) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(loop, expected);
  }
}

TEST(CalculateTriangleArea, IsHalfTheCrossProductWhateverTheTurn) {
  EXPECT_FLOAT_EQ(Utils::CalculateTriangleArea({0, 0, 0}, {3, 0, 0}, {0, 0, 4}), 6);
  // Swapping two corners turns the cross product the other way but keeps its length of 12, so the
  // half is 6 again.
  EXPECT_FLOAT_EQ(Utils::CalculateTriangleArea({0, 0, 0}, {0, 0, 4}, {3, 0, 0}), 6);
  EXPECT_FLOAT_EQ(Utils::CalculateTriangleArea({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), 0);
}

TEST(CalculateSurfaceArea, CountsEveryTriangleWhateverItsFacing) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {0, 5, 0}});
  // The first two triangles are the same corners wound both ways and count 2 each. The third
  // stands upright on legs of 2 and 5 and adds 5.
  m.SetTriangles({0, 2, 1, 0, 1, 2, 0, 1, 3});
  EXPECT_FLOAT_EQ(Utils::CalculateSurfaceArea(m), 2 + 2 + 5);
  EXPECT_EQ(Utils::CalculateSurfaceArea(Mesh()), 0);
}

TEST(Vertices2D, KeepsXAndZInOrderAndDropsTheHeight) {
  EXPECT_EQ(Utils::Vertices2D({{1, 5, 2}, {-3, 0, 4.5f}}), (std::vector<Vec2>{{1, 2}, {-3, 4.5f}}));
  EXPECT_TRUE(Utils::Vertices2D({}).empty());
}
