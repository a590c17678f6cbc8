/*
 * Checks the two builders that turn a drawn loop into meshes: MakePlaneMesh fills it with a flat,
 * up-facing piece, and MakeMesh raises it into a closed prism for cutting. Both take the loop by
 * reference and may reorder it, so the caller's points afterwards match the mesh's vertices one
 * for one. The cases run from a unit square, whose areas are known, to reversed, two-point,
 * concave, self-crossing and non-finite loops.
 */
#include "cutting/mesh_builders.hpp"
#include "geometry/areas.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>

namespace {
Vec3 P(float x, float z) { return {x, 0.05f, z}; }

// Counter-clockwise seen with x right and z up: positive signed area.
std::vector<Vec3> UnitSquare() { return {P(0, 0), P(1, 0), P(1, 1), P(0, 1)}; }

// The cross product is not normalised: its direction is the facing, its length twice the
// triangle's area.
Vec3 Facing(const Mesh& m, int t) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  Vec3 a = v[i[3 * t]], b = v[i[3 * t + 1]], c = v[i[3 * t + 2]];
  return glm::cross(b - a, c - a);
}

Vec3 Centroid(const Mesh& m, int t) {
  const auto& v = m.vertices();
  const auto& i = m.triangles();
  return (v[i[3 * t]] + v[i[3 * t + 1]] + v[i[3 * t + 2]]) / 3.0f;
}
}  // namespace

TEST(MakePlaneMesh, UnitSquareGivesTwoUpFacingTrianglesJustAboveTheLoop) {
  auto loop = UnitSquare();
  auto m = Utils::MakePlaneMesh(loop);
  ASSERT_EQ(m->vertexCount(), 4);
  for (int i = 0; i < 4; ++i) {
    // The piece lies 0.01 above the loop's own height of 0.05.
    EXPECT_FLOAT_EQ(m->vertices()[i].y, 0.06f);
    EXPECT_EQ(m->vertices()[i].x, loop[i].x);
    EXPECT_EQ(m->vertices()[i].z, loop[i].z);
  }
  ASSERT_EQ(m->triangleCount(), 2);
  for (int t = 0; t < 2; ++t) EXPECT_GT(Facing(*m, t).y, 0) << "triangle " << t;
  EXPECT_FLOAT_EQ(Utils::CalculateSurfaceArea(*m), 1);
  EXPECT_EQ(m->name, "Triangulate_Mesh");
  EXPECT_FLOAT_EQ(m->bounds().size().x, 1);
}

TEST(MakeMesh, UnitSquareGivesAClosedPrismWithFacesPointingOut) {
  auto loop = UnitSquare();
  auto m = Utils::MakeMesh(loop);
  ASSERT_EQ(m->vertexCount(), 8);
  for (int i = 0; i < 4; ++i) {
    // The caps lie 0.5 above and below the loop's height of 0.05, the top ring in vertices 0 to 3
    // and the bottom in 4 to 7.
    EXPECT_FLOAT_EQ(m->vertices()[i].y, 0.55f);
    EXPECT_FLOAT_EQ(m->vertices()[i + 4].y, -0.45f);
  }
  // Two triangles for each cap and two for each of the four walls: 2 + 2 + 8.
  ASSERT_EQ(m->triangleCount(), 12);
  EXPECT_FLOAT_EQ(Utils::CalculateSurfaceArea(*m), 6);
  const Vec3 middle(0.5f, 0.05f, 0.5f);
  for (int t = 0; t < 12; ++t) EXPECT_GT(glm::dot(Facing(*m, t), Centroid(*m, t) - middle), 0) << "triangle " << t;
  // Top, then bottom (each top triangle mirrored), then the walls.
  for (int t = 0; t < 2; ++t) {
    EXPECT_GT(Facing(*m, t).y, 0);
    // The bottom triangle starts from the top one's last corner, shifted by the ring size of 4;
    // the reversed order makes it face down.
    EXPECT_EQ(m->triangles()[3 * (t + 2)], m->triangles()[3 * t + 2] + 4);
  }
}

TEST(MeshBuilders, ReversedLoopIsTurnedRoundInPlaceAndGivesTheSameMeshes) {
  auto forward = UnitSquare();
  auto reversed = UnitSquare();
  std::reverse(reversed.begin(), reversed.end());
  auto piece = Utils::MakePlaneMesh(reversed);
  EXPECT_EQ(reversed, UnitSquare());
  auto expectedPiece = Utils::MakePlaneMesh(forward);
  EXPECT_EQ(piece->vertices(), expectedPiece->vertices());
  EXPECT_EQ(piece->triangles(), expectedPiece->triangles());

  // The first builder has already turned the loop round, so it is reversed again to give the
  // second one a clockwise loop too.
  std::reverse(reversed.begin(), reversed.end());
  auto cutter = Utils::MakeMesh(reversed);
  EXPECT_EQ(reversed, UnitSquare());
  auto expectedCutter = Utils::MakeMesh(forward);
  EXPECT_EQ(cutter->vertices(), expectedCutter->vertices());
  EXPECT_EQ(cutter->triangles(), expectedCutter->triangles());
}

TEST(MeshBuilders, TwoPointLoopGivesNoFaceAndACutterOfWallsOnly) {
  std::vector<Vec3> loop = {P(0, 0), P(1, 0)};
  auto piece = Utils::MakePlaneMesh(loop);
  EXPECT_EQ(piece->vertexCount(), 2);
  EXPECT_EQ(piece->triangleCount(), 0);
  EXPECT_EQ(Utils::CalculateSurfaceArea(*piece), 0);
  auto cutter = Utils::MakeMesh(loop);
  EXPECT_EQ(cutter->vertexCount(), 4);
  // The walls run 0 to 1 and back from 1 to 0; with no area to fill, neither cap has a triangle.
  EXPECT_EQ(cutter->triangleCount(), 4) << "two walls of two triangles";
}

TEST(MeshBuilders, ConcaveLoopIsFilledUpFacingWithItsOwnArea) {
  // An L: the notch corner must not be clipped as an ear.
  std::vector<Vec3> loop = {P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, 2), P(0, 2)};
  auto m = Utils::MakePlaneMesh(loop);
  // Six points give 6 - 2 = 4 triangles, and the L covers 2 + 1 = 3 units.
  ASSERT_EQ(m->triangleCount(), 4);
  for (int t = 0; t < 4; ++t) EXPECT_GT(Facing(*m, t).y, 0);
  EXPECT_FLOAT_EQ(Utils::CalculateSurfaceArea(*m), 3);
}

TEST(MeshBuilders, SelfCrossingLoopLeavesTheCallerInTheOrderOfTheFinalRing) {
  std::vector<Vec3> loop = {P(0, 0), P(2, 2), P(2, 0), P(0, 2), P(-1, 3), P(-1, -1)};
  auto m = Utils::MakePlaneMesh(loop);
  // The size is read after the call, so this compares with the loop as the builder left it, and no
  // particular order is demanded.
  ASSERT_EQ(m->vertexCount(), static_cast<int>(loop.size()));
  for (std::size_t i = 0; i < loop.size(); ++i) {
    EXPECT_EQ(m->vertices()[i].x, loop[i].x);
    EXPECT_EQ(m->vertices()[i].z, loop[i].z);
  }
  EXPECT_TRUE(m->IsValid());
}

TEST(MeshBuilders, NonFiniteLoopGivesAMeshWithoutArea) {
  std::vector<Vec3> loop = {P(0, 0), P(NAN, 0), P(1, 1), P(0, 1)};
  auto m = Utils::MakePlaneMesh(loop);
  // Written as a negated comparison so that both a zero area and a NaN one pass; a test for <= 0
  // would fail on NaN.
  EXPECT_FALSE(Utils::CalculateSurfaceArea(*m) > 0);
}
