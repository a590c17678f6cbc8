#include "platform/csg/csg.hpp"

#include "platform/csg/csg_test_meshes.hpp"
#include "platform/csg/planar_boolean.hpp"
#include "platform/math/rotation.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace csgtest;

// A 10 x 10 plate of 1 x 1 cells, x and z in [-5, 5].
Mesh SmallFloor() { return FloorGrid(10, 10); }

std::vector<Vec2> Rect(float x0, float z0, float x1, float z1) { return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}; }

// Every vertex at `height`, every triangle facing up with some area.
void ExpectFlatFacingUp(const Mesh& m, float height) {
  // The comparison is exact on purpose: the cut must carry the plate's height through without
  // rounding.
  for (const Vec3& v : m.vertices()) ASSERT_EQ(v.y, height);
  const auto& t = m.triangles();
  for (std::size_t k = 0; k < t.size(); k += 3) {
    // The y part is positive for a triangle wound to face up: corners (0,0), (1,1), (1,0) in (x,
    // z) give 1. It is 0 for a sliver without area, so the strict test refuses those too.
    Vec3 n = glm::cross(m.vertices()[t[k + 1]] - m.vertices()[t[k]], m.vertices()[t[k + 2]] - m.vertices()[t[k]]);
    ASSERT_GT(n.y, 0) << "triangle " << k / 3;
  }
}

// Samples a grid of points: inside a hole nothing covers them, elsewhere on the plate
// exactly one triangle does (no gaps, no overlaps). Points near an edge are skipped.
void ExpectCoverage(const Mesh& m, const std::vector<std::vector<Vec2>>& holes, float half = 5) {
  std::vector<std::vector<Vec2>> edges = holes;
  // The rim counts as an edge as well, so samples close to it are skipped like those close to a
  // hole.
  edges.push_back(Rect(-half, -half, half, half));
  // The odd offsets keep samples off grid lines and cell diagonals.
  for (float x = -half - 0.4877f; x <= half + 0.5f; x += 0.37f) {
    // Both loops start and end about half a unit beyond the plate, so the samples also show that
    // nothing was added outside the rim.
    for (float z = -half - 0.4923f; z <= half + 0.5f; z += 0.41f) {
      Vec2 p(x, z);
      // CoverCount gives 2 for a point on a border edge, which has a triangle on one side only, so
      // a sample on an outline would fail even on a correct mesh.
      if (DistanceToLoops(edges, p) < 1e-3f) continue;
      bool onPlate = std::abs(x) < half && std::abs(z) < half;
      // Holes may overlap or touch: a point in several of them is still expected to be covered 0
      // times.
      bool inHole = std::any_of(holes.begin(), holes.end(), [&](const auto& h) { return InsideLoop(h, p); });
      ASSERT_EQ(CoverCount(m, p), onPlate && !inHole ? 1 : 0) << "at (" << x << ", " << z << ")";
    }
  }
}

// Calls the planar path by name, so a refusal shows up as a failure instead of being hidden by
// another path. Prism's default heights, -0.45 to 0.55, make the cutter pass through a floor at
// height 0.
CsgResult Cut(const Mesh& floor, const std::vector<Vec2>& loop) {
  return Csg::DifferencePlanar(floor, {}, Prism(loop), {});
}

TEST(CsgPlanar, DifferencePlanar_CutsSquareHoleAcrossCells) {
  // The corners fall at cell centres, so every side splits triangles; 2 x 2 is removed.
  const auto hole = Rect(-2.5f, -2.5f, -0.5f, -0.5f);
  CsgResult r = Cut(SmallFloor(), hole);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(SurfaceArea(r.mesh), 96.0, 1e-5);
  ExpectFlatFacingUp(r.mesh, 0);
  ExpectCoverage(r.mesh, {hole});
  for (const Vec3& n : r.mesh.normals()) EXPECT_EQ(n, Vec3(0, 1, 0));
}

TEST(CsgPlanar, DifferencePlanar_CutsHoleInsideOneTriangle) {
  // Wholly inside the triangle (0,0)-(1,1)-(1,0) of its cell: the outline meets no edge.
  const auto hole = Rect(0.6f, 0.1f, 0.9f, 0.3f);
  CsgResult r = Cut(SmallFloor(), hole);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(SurfaceArea(r.mesh), 100.0 - 0.06, 1e-5);
  ExpectFlatFacingUp(r.mesh, 0);
  ExpectCoverage(r.mesh, {hole});
}

TEST(CsgPlanar, DifferencePlanar_OnlyRetriangulatesTrianglesTheOutlineMeets) {
  const Mesh floor = SmallFloor();
  CsgResult r = Cut(floor, Rect(0.2f, 0.2f, 0.8f, 0.8f));  // inside the cell [0,1] x [0,1]
  ASSERT_TRUE(r.ok) << r.error;
  // Names a triangle by the set of its corner positions, because the result may number its
  // vertices differently or start a triangle at another corner. The floats must match exactly, so
  // a kept triangle may not move at all.
  auto key = [](const Mesh& m, std::size_t k) {
    std::set<std::tuple<float, float>> corners;
    for (int i = 0; i < 3; ++i) corners.emplace(m.vertices()[m.triangles()[k + i]].x, m.vertices()[m.triangles()[k + i]].z);
    return corners;
  };
  std::set<std::set<std::tuple<float, float>>> after;
  for (std::size_t k = 0; k < r.mesh.triangles().size(); k += 3) after.insert(key(r.mesh, k));
  int kept = 0;
  for (std::size_t k = 0; k < floor.triangles().size(); k += 3) kept += after.count(key(floor, k));
  // The plate has 10 x 10 x 2 = 200 triangles.
  EXPECT_EQ(kept, 198);  // all but the two triangles of that cell
}

TEST(CsgPlanar, DifferencePlanar_DropsTrianglesInsideWithoutNewVertices) {
  // The outline runs along cell edges: whole cells go, nothing is split.
  CsgResult r = Cut(SmallFloor(), Rect(-2, -2, 2, 1));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(SurfaceArea(r.mesh), 88.0, 1e-6);
  // The 4 x 3 hole strictly contains the grid points with x in {-1, 0, 1} and z in {-1, 0}. The
  // points on its outline stay, since cells outside still use them, which leaves 115.
  EXPECT_EQ(r.mesh.vertexCount(), 121 - 3 * 2);  // the interior grid points are gone
  ExpectCoverage(r.mesh, {Rect(-2, -2, 2, 1)});
}

TEST(CsgPlanar, DifferencePlanar_LoopCrossingOuterEdgeCutsTheNotch) {
  const auto loop = Rect(3.5f, -1.25f, 7, 1.75f);
  CsgResult r = Cut(SmallFloor(), loop);
  ASSERT_TRUE(r.ok) << r.error;
  // Only x from 3.5 to 5 lies on the plate, so the notch is 1.5 wide and 3 long.
  EXPECT_NEAR(SurfaceArea(r.mesh), 100.0 - 1.5 * 3, 1e-5);
  ExpectFlatFacingUp(r.mesh, 0);
  ExpectCoverage(r.mesh, {loop});
}

TEST(CsgPlanar, DifferencePlanar_LoopAlongOuterEdgeCutsTheStrip) {
  const auto loop = Rect(4.25f, -2, 5, 2);  // its right edge lies on the plate's rim
  CsgResult r = Cut(SmallFloor(), loop);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(SurfaceArea(r.mesh), 100.0 - 0.75 * 4, 1e-5);
  ExpectCoverage(r.mesh, {loop});
}

TEST(CsgPlanar, DifferencePlanar_LoopSharingEdgeWithEarlierHole) {
  const auto first = Rect(-1.3f, -1.7f, 0.9f, 0.4f);
  // The shared stretch runs from z = -1.7 to 0.4, and the second loop's edge goes on to 1.1. A
  // corner of the first hole thus lies in the middle of that edge.
  const auto second = Rect(0.9f, -1.7f, 2.6f, 1.1f);  // shares part of first's right edge
  CsgResult r1 = Cut(SmallFloor(), first);
  ASSERT_TRUE(r1.ok) << r1.error;
  CsgResult r2 = Cut(r1.mesh, second);
  ASSERT_TRUE(r2.ok) << r2.error;
  EXPECT_NEAR(SurfaceArea(r2.mesh), 100.0 - 2.2 * 2.1 - 1.7 * 2.8, 1e-5);
  ExpectFlatFacingUp(r2.mesh, 0);
  ExpectCoverage(r2.mesh, {first, second});
}

TEST(CsgPlanar, DifferencePlanar_SameLoopTwiceRemovesNothingMore) {
  const auto loop = Disc({0.3f, -0.2f}, 2.2f);
  CsgResult r1 = Cut(SmallFloor(), loop);
  ASSERT_TRUE(r1.ok) << r1.error;
  // Every edge of the second outline now lies on the rim of the hole, where rounding could shave
  // off slivers or leave some behind.
  CsgResult r2 = Cut(r1.mesh, loop);
  ASSERT_TRUE(r2.ok) << r2.error;
  EXPECT_NEAR(SurfaceArea(r2.mesh), SurfaceArea(r1.mesh), 1e-6);
  ExpectCoverage(r2.mesh, {loop});
}

TEST(CsgPlanar, DifferencePlanar_KeepsPlacedHeightExactly) {
  // The level's floor: scaled, then raised; the result is in world coordinates.
  Placement floorPlacement;
  floorPlacement.scale = {3, 3, 3};
  floorPlacement.position = {0, 0.25f, 0};
  const auto loop = Rect(-4, -3, 2, 5);
  // The prism spans -0.2 to 0.8 so that it passes through the raised floor at 0.25. Its loop is in
  // world units: 6 x 8 = 48 out of 30 x 30 = 900.
  CsgResult r = Csg::DifferencePlanar(SmallFloor(), floorPlacement, Prism(loop, -0.2f, 0.8f), {});
  ASSERT_TRUE(r.ok) << r.error;
  ExpectFlatFacingUp(r.mesh, 0.25f);
  EXPECT_NEAR(SurfaceArea(r.mesh), 900.0 - 48.0, 1e-4);
  // The rim was at 5 before the scale of 3; an untouched edge must land on 15 exactly.
  EXPECT_EQ(r.mesh.bounds().max().x, 15.0f);
}

TEST(CsgPlanar, DifferencePlanar_KeepsDownwardFacing) {
  Mesh floor = SmallFloor();
  std::vector<int> t = floor.triangles();
  // Reversing each triangle's winding makes the plate face down, and the cut has to keep that
  // instead of forcing its output upwards.
  for (std::size_t k = 0; k < t.size(); k += 3) std::swap(t[k + 1], t[k + 2]);
  floor.SetTriangles(t);
  CsgResult r = Cut(floor, Disc({1, 1}, 2));
  ASSERT_TRUE(r.ok) << r.error;
  for (std::size_t k = 0; k < r.mesh.triangles().size(); k += 3) {
    const auto& v = r.mesh.vertices();
    const auto& tr = r.mesh.triangles();
    EXPECT_LT(glm::cross(v[tr[k + 1]] - v[tr[k]], v[tr[k + 2]] - v[tr[k]]).y, 0);
  }
}

TEST(CsgPlanar, DifferencePlanar_MirroredPlateStillFacesUp) {
  Placement mirrored;
  // A negative scale on one axis reverses the winding of every triangle, so the plate would face
  // down unless the cut makes up for it.
  mirrored.scale = {-1, 1, 1};
  CsgResult r = Csg::DifferencePlanar(SmallFloor(), mirrored, Prism(Disc({1, 1}, 2)), {});
  ASSERT_TRUE(r.ok) << r.error;
  ExpectFlatFacingUp(r.mesh, 0);
}

TEST(CsgPlanar, DifferencePlanar_TurnedAndScaledPrism) {
  Placement prism;
  prism.rotation = Rotation::Euler(0, 90, 0);
  prism.scale = {2, 1, 1};
  // (x, z) -> (2x, z), then a quarter turn: (x, z) -> (z, -x). The rectangle [0,1] x [0,2]
  // becomes [0,2] x [0,2] scaled, then [0,2] x [-2,0] turned.
  CsgResult r = Csg::DifferencePlanar(SmallFloor(), {}, Prism(Rect(0, 0, 1, 2)), prism);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_NEAR(SurfaceArea(r.mesh), 96.0, 1e-5);
  // Area cannot show the order of the steps: turning before scaling would give [0,4] x [-1,0],
  // which also has area 4. Only the coverage tells the two apart.
  ExpectCoverage(r.mesh, {Rect(0, -2, 2, 0)});
}

TEST(CsgPlanar, DifferencePlanar_RejectsOperandsOfTheWrongKind) {
  // A box is not a flat plate, so the first operand is at fault here; below it is the cutter,
  // whose walls are no longer vertical once tilted.
  CsgResult notFlat = Csg::DifferencePlanar(Box({-1, -1, -1}, {1, 1, 1}), {}, Prism(Disc({0, 0}, 0.5f)), {});
  EXPECT_FALSE(notFlat.ok);
  EXPECT_FALSE(notFlat.error.empty());
  Placement tilted;
  tilted.rotation = Rotation::Euler(20, 0, 0);
  CsgResult notPrism = Csg::DifferencePlanar(SmallFloor(), {}, Prism(Disc({0, 0}, 1)), tilted);
  EXPECT_FALSE(notPrism.ok);
  EXPECT_EQ(notPrism.mesh.vertexCount(), 0);
}

TEST(CsgDifference, Difference_TakesPlanarPathForFloorAndPrism) {
  const Mesh cutter = Prism(Disc({0.4f, 0.7f}, 2.3f));
  CsgResult chosen = Csg::Difference(SmallFloor(), {}, cutter, {});
  CsgResult planar = Csg::DifferencePlanar(SmallFloor(), {}, cutter, {});
  ASSERT_TRUE(chosen.ok && planar.ok);
  // Same vertices in the same order, not just the same region, is what shows that Difference took
  // the planar path.
  EXPECT_EQ(chosen.mesh.vertices(), planar.mesh.vertices());
  EXPECT_EQ(chosen.mesh.triangles(), planar.mesh.triangles());
}

}  // namespace

TEST(CsgPlanar, SplitPlanar_InsideAndOutsideCoverThePlateOnce) {
  // Shoelace formula in double. The absolute value is needed because Disc lists its points
  // clockwise in (x, z), which makes the sum negative.
  auto loopArea = [](const std::vector<Vec2>& loop) {
    double a = 0;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Vec2& p = loop[i];
      const Vec2& q = loop[(i + 1) % loop.size()];
      a += 0.5 * (static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y);
    }
    return std::abs(a);
  };
  const std::vector<Vec2> disc = Disc({1, 1}, 2);
  struct Case {
    const char* name;
    std::vector<Vec2> loop;
    double insideArea;
  } cases[] = {
      {"square across cells", Rect(-2.5f, -2.5f, -0.5f, -0.5f), 4.0},
      {"overhanging the edge", Rect(3, -1, 7, 1), 4.0},  // only the 2 x 2 on the plate
      {"disc", disc, loopArea(disc)},
      {"off the plate", Rect(6, 6, 8, 8), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CsgSplit s = Csg::SplitPlanar(SmallFloor(), {}, Prism(c.loop), {});
    ASSERT_TRUE(s.ok) << s.error;
    EXPECT_NEAR(SurfaceArea(s.inside), c.insideArea, 1e-4);
    // Together with the inside area this catches a strip lost along the outline or given to both
    // parts.
    EXPECT_NEAR(SurfaceArea(s.outside) + SurfaceArea(s.inside), 100.0, 1e-4);
    ExpectFlatFacingUp(s.outside, 0);
    if (s.inside.triangleCount() > 0) ExpectFlatFacingUp(s.inside, 0);
    // Away from the outline every plate point is covered by exactly one of the two.
    for (float x = -4.87f; x < 5; x += 0.53f)
      for (float z = -4.91f; z < 5; z += 0.47f) {
        Vec2 p(x, z);
        if (DistanceToLoops({c.loop}, p) < 1e-3f) continue;
        // These samples all lie on the plate, so the sum must be 1. The next check is still
        // needed, because the sum would also be 1 if the two parts were swapped.
        EXPECT_EQ(CoverCount(s.outside, p) + CoverCount(s.inside, p), 1) << x << ", " << z;
        EXPECT_EQ(CoverCount(s.inside, p), InsideLoop(c.loop, p) ? 1 : 0) << x << ", " << z;
      }
  }
}

TEST(CsgPlanar, SplitPlanar_RefusesWhatThePlanarPathRefuses) {
  // The first and third edges of this loop cross at (1, 1), so it has no clear inside to split
  // off.
  CsgSplit crossing = Csg::SplitPlanar(SmallFloor(), {}, Prism({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), {});
  EXPECT_FALSE(crossing.ok);
  CsgSplit solid = Csg::SplitPlanar(Box({-1, -1, -1}, {1, 1, 1}), {}, Prism(Rect(0, 0, 2, 2)), {});
  EXPECT_FALSE(solid.ok);
  EXPECT_FALSE(solid.error.empty());
}

// An outline that runs out along a line and straight back over itself: the spike from
// (2, 1) to (4, 1) has no area, and its two edges touch only each other, at both ends.
//
//   (0,2)------(2,2)
//     |          |
//     |        (2,1)=====(4,1)
//     |          |
//   (0,0)------(2,0)
TEST(CsgPlanar, SplitPlanar_RefusesAnOutlineThatFoldsBackOnItself) {
  const std::vector<Vec2> spike{{0, 0}, {2, 0}, {2, 1}, {4, 1}, {2, 1}, {2, 2}, {0, 2}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise" : "counter-clockwise");
    std::vector<Vec2> loop = spike;
    if (reversed) std::reverse(loop.begin(), loop.end());
    CsgSplit split = Csg::SplitPlanar(SmallFloor(), {}, Prism(loop), {});
    EXPECT_FALSE(split.ok);
    EXPECT_FALSE(split.error.empty());
  }
  EXPECT_TRUE(Csg::SplitPlanar(SmallFloor(), {}, Prism({{0, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}}), {}).ok)
      << "the same outline without its spike is cut";

  // The outline test itself, on the edges as a prism's cap would give them.
  auto edges = [](const std::vector<Vec2>& loop) {
    PrismOutline o;
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
      o.edges.push_back({{a.x, a.y}, {b.x, b.y}});
    }
    o.lo = {0, 0};
    o.hi = {4, 2};
    return o;
  };
  struct Case {
    const char* name;
    std::vector<Vec2> loop;
    bool simple;
  } cases[] = {
      {"spike out and back", spike, false},
      {"flat loop folding back at its far end", {{0, 0}, {4, 0}, {2, 0}}, false},
      {"the square with a corner on an edge", {{0, 0}, {2, 0}, {2, 1}, {2, 2}, {0, 2}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(PlanarBoolean::IsSimple(edges(c.loop)), c.simple) << c.name;
}
