/*
 * Checks which points lie inside a loop on the x-z plane, and the signed angle at the middle one
 * of three 2D points. The first test walks a table of loops, including an L shape and loops too
 * small to enclose anything. The second feeds the same six numbers to the dot product, the cross
 * product and the angle, so a wrong sign shows up in the part that caused it.
 */
#include "geometry/point_in_polygon.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {
Vec3 P(float x, float z) { return {x, 0, z}; }
const std::vector<Vec3> kUnitSquare{P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
// A 2 by 2 square without the corner where x and z both exceed 1: (1.5, 1.5) is within the
// bounding box yet outside the loop.
const std::vector<Vec3> kEll{P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)};
}  // namespace

TEST(PointInPolygon, AngleSumTellsInsideFromOutside) {
  struct Case {
    const char* name;
    std::vector<Vec3> loop;
    Vec3 p;
    bool inside;
  } cases[] = {
      {"centre of a unit square", kUnitSquare, P(0.5f, 0.5f), true},
      {"ten units away", kUnitSquare, P(10.5f, 0.5f), false},
      {"either orientation", {P(0, 1), P(1, 1), P(1, 0), P(0, 0)}, P(0.5f, 0.5f), true},
      {"height is ignored", kUnitSquare, Vec3(0.5f, 40, 0.5f), true},
      {"in the arm of an L", kEll, P(0.5f, 1.5f), true},
      {"in the notch of an L", kEll, P(1.5f, 1.5f), false},
      {"a single point holds nothing", {P(0, 0)}, P(0.5f, 0.5f), false},
      {"an empty loop holds nothing", {}, P(0, 0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::PointInPolygon(c.loop, c.p), c.inside);
  }
}

// Both vectors start at b. In the fourth case a - b is (1, 0) and c - b is (0, 2), so dot is 0,
// cross is 2 and the angle a positive quarter turn.
TEST(GetAngle, SignedAngleAtTheMiddlePointFromDotAndCross) {
  struct Case {
    const char* name;
    float ax, ay, bx, by, cx, cy;
    float dot, cross, angle;
  } cases[] = {
      {"quarter turn", 1, 0, 0, 0, 0, 1, 0, 1, 1.5707964f},
      {"quarter turn the other way", 0, 1, 0, 0, 1, 0, 0, -1, -1.5707964f},
      {"straight through", 2, 0, 0, 0, -3, 0, -6, 0, 3.1415927f},
      {"away from the origin", 2, 1, 1, 1, 1, 3, 0, 2, 1.5707964f},
      {"same direction", 3, 3, 1, 1, 2, 2, 4, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(Utils::DotProduct(c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.dot);
    EXPECT_FLOAT_EQ(Utils::CrossProductLength(c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.cross);
    EXPECT_FLOAT_EQ(Utils::GetAngle(c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.angle);
  }
}
