/*
 * Checks the general mesh boolean on closed solids and on an open floor plate, comparing results
 * with volumes and areas worked out by hand. Solids are measured by placing the result again and
 * taking its signed volume; floors by surface area plus CoverCount probes, since a right area
 * could still lie in the wrong place. Most tests call DifferenceGeneral directly, while two go
 * through Difference with operands meant for the general path.
 */
#include "platform/csg/csg.hpp"

#include "platform/csg/csg_test_meshes.hpp"
#include "platform/csg/placed_mesh.hpp"
#include "platform/math/rotation.hpp"

#include <gtest/gtest.h>

namespace {

using namespace csgtest;

// No absolute value is taken, so the tests compare the sign as well as the size.
double Volume(const Mesh& m) { return PlacedMesh::Place(m, {}).SignedVolume(); }

TEST(CsgGeneral, DifferenceGeneral_BoxMinusCornerBoxIsClosedWithVolumeLeft) {
  // The boxes share only the unit cube [1,2]^3, so 8 - 1 = 7 is left.
  CsgResult r = Csg::DifferenceGeneral(Box({0, 0, 0}, {2, 2, 2}), {}, Box({1, 1, 1}, {3, 3, 3}), {});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(PlacedMesh::Place(r.mesh, {}).IsClosed());
  EXPECT_NEAR(Volume(r.mesh), 7.0, 1e-9);
}

TEST(CsgGeneral, Difference_ClosedFirstOperandTakesGeneralPath) {
  // The cutter reaches past the box at both ends in y, so it removes 1 x 1 x 2 = 2 and no cap lies
  // on a face.
  CsgResult r = Csg::Difference(Box({0, 0, 0}, {2, 2, 2}), {}, Box({0.5f, -1, 0.5f}, {1.5f, 3, 1.5f}), {});
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(Volume(r.mesh), 8.0 - 2.0, 1e-9);  // a square tunnel through the box
}

TEST(CsgGeneral, DifferenceGeneral_OpenFloorKeepsPartOutsideCutter) {
  CsgResult r = Csg::DifferenceGeneral(FloorGrid(10, 10), {}, Prism(Disc({0.3f, 0.1f}, 2, 20)), {});
  ASSERT_TRUE(r.ok) << r.error;
  // A regular n-gon has area n/2 * r^2 * sin(2 pi / n): here about 12.36, not the circle's 12.57.
  const double disc = 0.5 * 20 * 4 * std::sin(6.283185307179586 / 20);
  EXPECT_NEAR(SurfaceArea(r.mesh), 100.0 - disc, 1e-5);
  for (const Vec3& v : r.mesh.vertices()) EXPECT_EQ(v.y, 0.0f);
  EXPECT_EQ(CoverCount(r.mesh, {0.3f, 0.1f}), 0);
  EXPECT_EQ(CoverCount(r.mesh, {4.1f, 3.3f}), 1);
}

TEST(CsgGeneral, DifferenceGeneral_InsideOutCutterCutsLikeTheSolid) {
  Mesh cutter = Prism(Disc({0, 0}, 2));
  std::vector<int> t = cutter.triangles();
  // Swapping two corners of each triangle reverses its winding, which turns the closed prism
  // inside out.
  for (std::size_t k = 0; k < t.size(); k += 3) std::swap(t[k + 1], t[k + 2]);
  Mesh insideOut = cutter;
  insideOut.SetTriangles(t);
  CsgResult a = Csg::DifferenceGeneral(FloorGrid(10, 10), {}, cutter, {});
  CsgResult b = Csg::DifferenceGeneral(FloorGrid(10, 10), {}, insideOut, {});
  ASSERT_TRUE(a.ok && b.ok) << a.error << b.error;
  EXPECT_NEAR(SurfaceArea(a.mesh), SurfaceArea(b.mesh), 1e-9);
  // Equal areas would also come from two cuts that removed nothing; the disc takes about 12.36, so
  // less than 88 must be left.
  EXPECT_LT(SurfaceArea(a.mesh), 100.0 - 12);
}

TEST(CsgGeneral, DifferenceGeneral_AppliesBothPlacements) {
  Placement floor;
  floor.scale = {3, 3, 3};
  floor.rotation = Rotation::Euler(0, 30, 0);
  Placement cutter;
  cutter.position = {6, 0, -2};
  CsgResult r = Csg::DifferenceGeneral(FloorGrid(10, 10), floor, Box({-1, -1, -1}, {1, 1, 1}), cutter);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(SurfaceArea(r.mesh), 900.0 - 4.0, 1e-4);
  // The cutter covers [5,7] x [-3,-1] in world coordinates, well inside the turned 30 x 30 plate.
  // The probe at (-6, 2) would be open if the position were applied with the wrong sign.
  EXPECT_EQ(CoverCount(r.mesh, {6, -2}), 0);
  EXPECT_EQ(CoverCount(r.mesh, {6, 0}), 1);
  EXPECT_EQ(CoverCount(r.mesh, {-6, 2}), 1);
}

}  // namespace

namespace {

TEST(CsgGeneral, Difference_TiltedCutterFallsBackToGeneralPath) {
  // A 2 x 2 x 2 box tilted by 20 degrees about x meets the floor in a 2 x 2/cos(20) rectangle.
  Placement tilted;
  tilted.rotation = Rotation::Euler(20, 0, 0);
  CsgResult r = Csg::Difference(FloorGrid(10, 10), {}, Box({-1, -1, -1}, {1, 1, 1}), tilted);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(SurfaceArea(r.mesh), 100.0 - 4.0 / std::cos(20 * 3.141592653589793 / 180), 1e-5);
  // The cut reaches z = 1/cos(20) = 1.064, so these two probes sit just inside and just outside
  // its edge.
  EXPECT_EQ(CoverCount(r.mesh, {0, 1.05f}), 0);
  EXPECT_EQ(CoverCount(r.mesh, {0, 1.07f}), 1);
}

}  // namespace
