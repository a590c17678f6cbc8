/*
 * Checks what PlacedMesh::Place makes of a mesh and a placement: points in double precision, the
 * triangle list carried over as it is, and the range and closedness answers given from them. Two
 * tests compare points directly. The parameterised suite takes small meshes from the shared
 * helpers, some with one triangle removed or reversed, and compares IsClosed with the expected
 * answer.
 */
#include "platform/csg/placed_mesh.hpp"

#include "platform/csg/csg.hpp"
#include "platform/csg/csg_test_meshes.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using namespace csgtest;

// Unplaced, each finite point comes back as it is, a zero always as +0 (as adding the zero
// position makes it); a point beyond range stays beyond it, for InRange to turn away.
TEST(PlacedMesh, Place_UnplacedKeepsPointsAndMakesZerosPlusZero) {
  Mesh m("m");
  const float inf = std::numeric_limits<float>::infinity();
  m.SetVertices({{-0.0f, 0.0f, 1.5f}, {-3.25e-7f, 1e30f, -0.0f}, {inf, 0.0f, -inf}});
  m.SetTriangles({0, 1, 2});
  const PlacedMesh p = PlacedMesh::Place(m, {});
  ASSERT_EQ(p.points.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 3; ++k) {
      const double want = m.vertices()[i][k];
      EXPECT_EQ(p.points[i][k], want) << i << ' ' << k;
      // -0.0 == 0.0 holds, so the comparison above cannot tell the zeros apart; only the sign bit
      // can.
      if (want == 0) {
        EXPECT_FALSE(std::signbit(p.points[i][k])) << i << ' ' << k;
      }
    }
  }
  EXPECT_FALSE(std::isfinite(p.points[2].x));
  EXPECT_FALSE(std::isfinite(p.points[2].z));
  EXPECT_FALSE(p.InRange(Csg::kMaxCoordinate));
  EXPECT_EQ(p.triangles, m.triangles());
}

// A placement that is nearly the identity still goes through the whole formula.
TEST(PlacedMesh, Place_MovedAndScaledPointsFollowThePlacement) {
  Mesh m("m");
  m.SetVertices({{1, 2, 3}, {-1, 0, 4}, {0, 0, 0}});
  m.SetTriangles({0, 1, 2});
  Placement moved;
  moved.position = {0.5f, 0, -1};
  moved.scale = {2, 1, 1};
  const PlacedMesh p = PlacedMesh::Place(m, moved);
  // Scale comes before position: x = 1 * 2 + 0.5 = 2.5, where moving first would give (1 + 0.5) *
  // 2 = 3. The values are exact in binary, so exact equality is fair.
  EXPECT_EQ(p.points[0], glm::dvec3(2.5, 2, 2));
  EXPECT_EQ(p.points[1], glm::dvec3(-1.5, 0, 3));
  EXPECT_EQ(p.points[2], glm::dvec3(0.5, 0, -1));
}

struct ClosedCase {
  std::string name;
  Mesh mesh;
  bool closed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in ClosedCase's namespace;
// failures then show the name.
void PrintTo(const ClosedCase& c, std::ostream* os) { *os << c.name; }

// Leaves the removed triangle's three edges walked one way only, by its neighbours.
Mesh Without(Mesh m, int triangle) {
  std::vector<int> t = m.triangles();
  t.erase(t.begin() + 3 * triangle, t.begin() + 3 * triangle + 3);
  m.SetTriangles(std::move(t));
  return m;
}

// Swapping two corners reverses the winding: there is no gap, but its edges are now walked twice
// in the same direction.
Mesh Flipped(Mesh m, int triangle) {
  std::vector<int> t = m.triangles();
  std::swap(t[3 * triangle + 1], t[3 * triangle + 2]);
  m.SetTriangles(std::move(t));
  return m;
}

class PlacedMeshIsClosed : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(PlacedMeshIsClosed, EveryEdgeWalkedOnceEachWay) {
  const ClosedCase& c = GetParam();
  EXPECT_EQ(PlacedMesh::Place(c.mesh, {}).IsClosed(), c.closed);
}

// The last argument makes each name part of a test name, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(PlacedMesh, PlacedMeshIsClosed,
                         ::testing::Values(ClosedCase{"Box", Box({0, 0, 0}, {1, 1, 1}), true},
                                           ClosedCase{"LoopPrism", Prism(Disc({1, 2}, 3, 20)), true},
                                           ClosedCase{"BoxWithAHole", Without(Box({0, 0, 0}, {1, 1, 1}), 3), false},
                                           ClosedCase{"BoxWithAFlippedFace", Flipped(Box({0, 0, 0}, {1, 1, 1}), 5), false},
                                           ClosedCase{"Floor", FloorGrid(4, 1), false}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
