/*
 * Checks the level, angle and ring-point helpers in Utils. Tables of inputs and expected results
 * drive the level and angle cases, while the ring test samples random points and checks limits
 * instead of exact values.
 */
#include "util/level_utils.hpp"

#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

// A level past the end folds by its distance from the start: 25 in [1, 10] is 24 steps on, 24 % 10
// = 4, which gives level 5.
TEST(ResolveLevel, LevelsPastTheEndWrapIntoTheRange) {
  struct Case {
    int level, start, end, resolved;
  } cases[] = {
      {11, 1, 10, 1}, {10, 1, 10, 10}, {25, 1, 10, 5}, {1, 1, 10, 1}, {5, 3, 7, 5},
      {8, 3, 7, 3},   {20, 3, 7, 5},   {2, 3, 7, 2},   // before the start: truncation leaves it
      {9, 5, 4, 9},   // n = 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.level << " in [" << c.start << ", " << c.end << "]");
    EXPECT_EQ(Utils::ResolveLevel(c.level, c.start, c.end), c.resolved);
  }
}

TEST(NormalizeRot, EachAngleIntoMinus180To180) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{270, -190, 180}, {-90, 170, 180}},
      {{540, -540, -180}, {180, -180, -180}},
      {{725, -725, 0}, {5, -5, 0}},
  };
  for (const auto& c : cases) {
    Vec3 r = Utils::NormalizeRot(c.in);
    EXPECT_FLOAT_EQ(r.x, c.out.x);
    EXPECT_FLOAT_EQ(r.y, c.out.y);
    EXPECT_FLOAT_EQ(r.z, c.out.z);
  }
}

// Taking 360 from 1e30f leaves the float unchanged, so plain repeated subtraction would never
// finish here.
TEST(NormalizeRot, HugeAndNonFiniteAnglesEnd) {
  Vec3 r = Utils::NormalizeRot({1e30f, INFINITY, NAN});
  EXPECT_GE(r.x, -180);
  EXPECT_LE(r.x, 180);
  EXPECT_EQ(r.y, INFINITY);
  EXPECT_TRUE(std::isnan(r.z));
}

TEST(GetRamdonBand, PointsLieOnTheRingAtTheCentresHeight) {
  Engine engine(5);
  const Vec3 center(3, 1.5f, -2);
  for (int i = 0; i < 50; ++i) {
    Vec3 p = Utils::GetRamdonBand(center, 2, 4);
    EXPECT_EQ(p.y, center.y);
    float r = glm::length(Vec2(p.x - center.x, p.z - center.z));
    // The small slack allows for float rounding at either edge of the ring.
    EXPECT_GE(r, 2 - 1e-5f);
    EXPECT_LE(r, 4 + 1e-5f);
  }
}
