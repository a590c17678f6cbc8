/*
 * Checks which shapes the CollisionShape factories agree to build. Meshes and point sets are
 * filtered first and give null when nothing usable is left, while primitives come back even for
 * senseless sizes.
 */
#include "platform/physics/collision_shape.hpp"

#include "platform/mesh/mesh.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(CollisionShape, TriangleMeshLeavesOutUnusableTrianglesAndMapsTheRest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Mesh m("m");
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, {nan, 0, 0}, {1, 0, 1}});
  // 0 good, 1 no area (collinear), 2 repeated corner, 3 NaN corner, 4 good.
  m.SetTriangles({0, 2, 1, 0, 1, 3, 0, 0, 2, 0, 4, 2, 1, 2, 5});
  auto shape = CollisionShape::TriangleMesh(m, Vec3(1));
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->kind(), CollisionShape::Kind::TriangleMesh);
  EXPECT_EQ(shape->triangleCount(), 2);
  // SourceTriangle goes from an index in the built shape back to one in the mesh: with 1 to 3
  // dropped, the shape's second triangle is mesh triangle 4. Past either end it gives -1.
  EXPECT_EQ(shape->SourceTriangle(0), 0);
  EXPECT_EQ(shape->SourceTriangle(1), 4);
  EXPECT_EQ(shape->SourceTriangle(2), -1);
  EXPECT_EQ(shape->SourceTriangle(-1), -1);
}

TEST(CollisionShape, TriangleMeshScaledFlatHasNoArea) {
  Mesh m("m");
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  m.SetTriangles({0, 2, 1});
  EXPECT_NE(CollisionShape::TriangleMesh(m, Vec3(1)), nullptr);
  // Scaling x by 0 moves corner (1, 0, 0) onto (0, 0, 0), so area has to be judged on the scaled
  // corners.
  EXPECT_EQ(CollisionShape::TriangleMesh(m, Vec3(0, 1, 1)), nullptr);
}

TEST(CollisionShape, ConvexHullNeedsAFinitePoint) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(CollisionShape::ConvexHull({}), nullptr);
  EXPECT_EQ(CollisionShape::ConvexHull({{inf, 0, 0}}), nullptr);
  // One finite point is enough; the infinite one does not spoil the hull.
  EXPECT_NE(CollisionShape::ConvexHull({{inf, 0, 0}, {0, 0, 0}}), nullptr);
}

TEST(CollisionShape, PrimitivesWithBadSizesStillBuild) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NE(CollisionShape::Box(Vec3(0)), nullptr);
  EXPECT_NE(CollisionShape::Box(Vec3(-1, nan, 2)), nullptr);
  EXPECT_NE(CollisionShape::Sphere(0), nullptr);
  EXPECT_NE(CollisionShape::Capsule(1, 0.5f), nullptr);  // shorter than its caps: a sphere
  EXPECT_NE(CollisionShape::Capsule(nan, nan, 2), nullptr);
}

}  // namespace
