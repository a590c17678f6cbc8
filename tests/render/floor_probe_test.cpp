/*
 * Checks a lookup of floor height under a point (x, z). Triangles go in with Add together with a
 * placement matrix, HeightAt returns the highest floor there or nothing, and Clear empties the
 * probe.
 */
#include "render/floor_probe.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {
const std::vector<Vec3> kSquare = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
const std::vector<int> kTris = {0, 2, 1, 0, 3, 2};

TEST(FloorProbe, PointsOverThePlateHaveFloorAndPointsBesideItHaveNone) {
  FloorProbe p;
  p.Add(kSquare, kTris, glm::mat4(1));
  // The result is optional, so it is asserted before it is dereferenced.
  ASSERT_TRUE(p.HeightAt(0.5f, -0.5f));
  EXPECT_FLOAT_EQ(*p.HeightAt(0.5f, -0.5f), 0);
  EXPECT_TRUE(p.HeightAt(1, 1));  // on the corner
  EXPECT_FALSE(p.HeightAt(1.5f, 0));
  EXPECT_FALSE(p.HeightAt(0, -3));
}

TEST(FloorProbe, PlacementIsAppliedAndTheHighestFloorWins) {
  FloorProbe p;
  // Scaled by 3, this plate reaches from -3 to 3 at height 0. The second covers only -1 to 1 at
  // height 0.5, so (2.5, 2.5) meets the first alone and (0.2, 0.2) meets both.
  p.Add(kSquare, kTris, glm::scale(glm::mat4(1), Vec3(3)));
  p.Add(kSquare, kTris, glm::translate(glm::mat4(1), Vec3(0, 0.5f, 0)));
  EXPECT_FLOAT_EQ(*p.HeightAt(2.5f, 2.5f), 0);
  EXPECT_FLOAT_EQ(*p.HeightAt(0.2f, 0.2f), 0.5f);
}

TEST(FloorProbe, HeightFollowsATiltedTriangle) {
  FloorProbe p;
  // The corners lie on the plane y = x, so the height at x = 1 is 1.
  p.Add({{0, 0, 0}, {0, 0, 2}, {2, 2, 0}}, {0, 1, 2}, glm::mat4(1));
  EXPECT_NEAR(*p.HeightAt(1, 0.5f), 1, 1e-5f);
}

TEST(FloorProbe, ClearLeavesNoFloor) {
  FloorProbe p;
  p.Add(kSquare, kTris, glm::mat4(1));
  p.Clear();
  EXPECT_TRUE(p.empty());
  EXPECT_FALSE(p.HeightAt(0, 0));
}
}  // namespace
