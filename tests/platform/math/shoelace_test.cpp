/*
 * The signed area of a closed loop is checked with plain 2D points and with 3D points projected by
 * two accessors. Counter-clockwise is positive, and the last point joins the first without being
 * repeated.
 */
#include "platform/math/shoelace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(Shoelace, SignFollowsTheTurnAndEmptyIsZero) {
  struct Case {
    const char* name;
    std::vector<Vec2> loop;
    double area;
  } cases[] = {
      {"counter-clockwise unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"clockwise rectangle", {{0, 0}, {0, 3}, {2, 3}, {2, 0}}, -6},
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3},
      {"two points", {{0, 0}, {5, 5}}, 0},
      {"empty", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(Shoelace::SignedArea(c.loop), c.area);
    auto reversed = c.loop;
    std::reverse(reversed.begin(), reversed.end());
    // Reversing the loop flips the sign; for zero areas, -0.0 still compares equal to 0.
    EXPECT_DOUBLE_EQ(Shoelace::SignedArea(reversed), -c.area);
  }
}

TEST(Shoelace, ProjectionChoosesThePlaneAndRealThePrecision) {
  // A half-unit triangle far from the origin: its float products round away the half.
  std::vector<Vec3> far{{10000, 7, 10000}, {10001, 7, 10000}, {10000, 7, 10001}};
  auto x = [](const Vec3& p) { return p.x; };
  auto z = [](const Vec3& p) { return p.z; };
  EXPECT_EQ(Shoelace::SignedArea<double>(far, x, z), 0.5);
  // Floats near 1e8 are 8 apart, so 10001 * 10001 = 100020001 cannot be held, while double keeps
  // it exactly.
  EXPECT_NE(Shoelace::SignedArea<float>(far, x, z), 0.5f);
  auto y = [](const Vec3& p) { return p.y; };
  EXPECT_EQ(Shoelace::SignedArea<double>(far, x, y), 0) << "every point at height 7: no area in x-y";
}
