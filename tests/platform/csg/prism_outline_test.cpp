/*
 * Checks PrismOutline::Find by slicing placed meshes at height 0 with a tolerance of 1e-5. The
 * parameterised suite pairs a mesh with a placement and asks only whether an outline comes back.
 * The last test looks inside a found outline, at its edge count and bounding box.
 */
#include "platform/csg/prism_outline.hpp"

#include "platform/csg/csg.hpp"
#include "platform/csg/csg_test_meshes.hpp"
#include "platform/csg/placed_mesh.hpp"
#include "platform/math/rotation.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace csgtest;

const std::vector<Vec2> kSquare{{0, 0}, {2, 0}, {2, 2}, {0, 2}};

// A frustum: the same square at the bottom, a smaller one on top; walls lean inward.
Mesh Frustum() {
  // Halves the first four vertices' distance to the square's centre: x = 0 becomes 0.5 and x = 2
  // becomes 1.5. This relies on Prism storing one whole cap in those four slots.
  Mesh m = Prism(kSquare);
  std::vector<Vec3> v = m.vertices();
  for (int i = 0; i < 4; ++i) v[i] = Vec3(0.5f + v[i].x * 0.5f, v[i].y, 0.5f + v[i].z * 0.5f);
  m.SetVertices(std::move(v));
  return m;
}

struct Case {
  std::string name;
  Mesh mesh;
  Placement placement;
  bool isPrism;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of a Case.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Placement Tilted() {
  Placement p;
  p.rotation = Rotation::Euler(10, 0, 0);
  return p;
}

Placement Lifted() {
  Placement p;
  p.position = {0, 0.5f, 0};  // the prism then spans 0.05 .. 1.05: above the floor
  return p;
}

Placement TurnedAndScaled() {
  Placement p;
  p.rotation = Rotation::Euler(0, 37, 0);
  // x and z share one factor, so the footprint keeps its shape while the height doubles.
  p.scale = {3, 2, 3};
  return p;
}

class PrismOutlineFind : public ::testing::TestWithParam<Case> {};

TEST_P(PrismOutlineFind, RecognisesOnlyVerticalPrismsThroughTheHeight) {
  const Case& c = GetParam();
  auto outline = PrismOutline::Find(PlacedMesh::Place(c.mesh, c.placement), 0.0, 1e-5);
  EXPECT_EQ(outline.has_value(), c.isPrism);
}

// The last argument turns each name into part of a test name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(PrismOutline, PrismOutlineFind,
                         ::testing::Values(Case{"LoopPrism", Prism(Disc({1, 2}, 3)), {}, true},
                                           Case{"Box", Box({0, -1, 0}, {1, 1, 1}), {}, true},
                                           Case{"TurnedAboutUpAndScaled", Prism(kSquare), TurnedAndScaled(), true},
                                           Case{"Tilted", Prism(kSquare), Tilted(), false},
                                           Case{"AboveTheHeight", Prism(kSquare), Lifted(), false},
                                           Case{"Frustum", Frustum(), {}, false}),
                         [](const auto& info) { return info.param.name; });

TEST(PrismOutline, Find_GivesTheLoopEdgesAndTheirBox) {
  auto outline = PrismOutline::Find(PlacedMesh::Place(Prism(Disc({1, 2}, 3, 20)), {}), 0.0, 1e-5);
  ASSERT_TRUE(outline.has_value());
  // One edge per disc segment. Centre (1, 2) and radius 3 give x from -2 to 4 and y from -1 to 5.
  EXPECT_EQ(outline->edges.size(), 20u);
  EXPECT_NEAR(outline->lo.x, -2, 1e-5);
  EXPECT_NEAR(outline->hi.x, 4, 1e-5);
  EXPECT_NEAR(outline->lo.y, -1, 1e-5);
  EXPECT_NEAR(outline->hi.y, 5, 1e-5);
}

}  // namespace
