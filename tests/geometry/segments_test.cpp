/*
 * Checks where two segments cross on the x-z plane, and what the caller's point holds afterwards.
 * The table varies the segments and the touching flag around the end points and adds parallel,
 * zero-length and NaN input; the last test looks at the point itself, including its height.
 */
#include "geometry/segments.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
Vec3 P(float x, float z) { return {x, 0.05f, z}; }
}  // namespace

TEST(IsIntersecting, EndPointsMarginsAndDegenerateSegments) {
  const float nan = std::nanf("");
  struct Case {
    const char* what;
    Vec3 a, b, c, d;
    // With touching, the end points count as hits; without it, a margin near them does not. At x =
    // 0.5 on a segment 100 long, t is 0.5 / 100 = 0.005, which still falls within that margin.
    bool touching, expected;
  } cases[] = {
      {"crossing in the middles", P(0, 0), P(2, 0), P(1, -1), P(1, 1), true, true},
      {"crossing in the middles, no touching", P(0, 0), P(2, 0), P(1, -1), P(1, 1), false, true},
      {"shared end point", P(0, 0), P(1, 0), P(1, 0), P(1, 1), true, true},
      {"shared end point, no touching", P(0, 0), P(1, 0), P(1, 0), P(1, 1), false, false},
      {"at t = 0", P(0, 0), P(2, 0), P(0, -1), P(0, 1), true, true},
      {"at t = 0, no touching", P(0, 0), P(2, 0), P(0, -1), P(0, 1), false, false},
      {"just before t = 0", P(0, 0), P(2, 0), P(-0.01f, -1), P(-0.01f, 1), true, false},
      {"at u = 1", P(0, 0), P(2, 0), P(1, -1), P(1, 0), true, true},
      {"at u = 1, no touching", P(0, 0), P(2, 0), P(1, -1), P(1, 0), false, false},
      {"just beyond u = 1", P(0, 0), P(2, 0), P(1, -1), P(1, -0.01f), true, false},
      {"at t = 0.005", P(0, 0), P(100, 0), P(0.5f, -1), P(0.5f, 1), true, true},
      {"at t = 0.005, no touching", P(0, 0), P(100, 0), P(0.5f, -1), P(0.5f, 1), false, false},
      {"parallel", P(0, 0), P(1, 0), P(0, 1), P(1, 1), true, false},
      {"collinear overlapping", P(0, 0), P(2, 0), P(1, 0), P(3, 0), true, false},
      {"zero length", P(1, 0), P(1, 0), P(1, -1), P(1, 1), true, false},
      {"NaN input", P(nan, 0), P(1, 0), P(0.5f, -1), P(0.5f, 1), true, false},
      {"apart", P(0, 0), P(1, 0), P(2, -1), P(2, 1), true, false},
  };
  for (const auto& c : cases) {
    // The 9s can't be mistaken for a result: a miss has to overwrite the point with zeros, not
    // leave it as it was.
    Vec3 p(9);
    EXPECT_EQ(Utils::IsIntersecting(c.a, c.b, c.c, c.d, p, c.touching), c.expected) << c.what;
    if (!c.expected) {
      EXPECT_EQ(p, Vec3(0)) << c.what;
    }
  }
}

TEST(IsIntersecting, PointLiesOnTheFirstSegmentWithTheMeanHeight) {
  Vec3 p;
  ASSERT_TRUE(Utils::IsIntersecting({0, 0, 0}, {4, 0.2f, 0}, {1, 0.1f, -1}, {1, 0.1f, 3}, p, true));
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_FLOAT_EQ(p.z, 0);
  // The mean of the four end heights is 0.4 / 4 = 0.1. Interpolating along the first segment at t
  // = 0.25 would give 0.05 instead.
  EXPECT_FLOAT_EQ(p.y, (0 + 0.2f + 0.1f + 0.1f) * 0.25f);
}
