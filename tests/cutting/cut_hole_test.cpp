/*
 * Checks how vertices are taken out of a mesh: RemoveIndices by number, CleanUpMesh by height once
 * the floor's placement is applied. Both change the mesh they are given, so each test reads the
 * result from the mesh it passed in. Triangles that used a removed vertex go with it, and the
 * remaining ones are renumbered. The fixture supplies the floor object whose transform decides the
 * heights.
 */
#include "cutting/cut_hole.hpp"

#include "platform/scene/scene.hpp"

#include <gtest/gtest.h>

namespace {
// Four vertices: 0 and 1 and 3 on the plane, 2 as given.
Mesh Quad(float y2) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, y2, 1}, {0, 0, 1}});
  // Vertices 1 and 2 are in both triangles, 0 only in the first and 3 only in the second; the
  // expected lists below rest on this.
  m.SetTriangles({0, 1, 2, 1, 3, 2});
  m.SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  return m;
}

class CutHoleTest : public ::testing::Test {
 protected:
  CutHoleTest() : floor(scene.CreateObject("Plane")), hole(floor.AddComponent<CutHole>()) {}
  Scene scene;
  GameObject& floor;
  CutHole& hole;
};
}  // namespace

TEST(RemoveIndices, DeletingVertexZeroRenumbersTheRestInOrder) {
  Mesh m = Quad(0);
  Utils::RemoveIndices(m, {0}, false);
  EXPECT_EQ(m.vertices(), (std::vector<Vec3>{{1, 0, 0}, {1, 0, 1}, {0, 0, 1}}));
  // (0, 1, 2) goes with vertex 0; (1, 3, 2) stays and each of its indices drops by one.
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(m.normals().size(), 3u);
}

TEST(RemoveIndices, DuplicatesAndIndicesNamingNoVertexChangeNothingMore) {
  struct Case {
    const char* name;
    std::vector<int> deleteIndices;
    int vertices;
    std::vector<int> triangles;
  } cases[] = {
      {"empty list", {}, 4, {0, 1, 2, 1, 3, 2}},
      {"out of range", {7, -1}, 4, {0, 1, 2, 1, 3, 2}},
      {"duplicates", {3, 3, 3}, 3, {0, 1, 2}},
      {"shared vertex", {1}, 3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = Quad(0);
    Utils::RemoveIndices(m, c.deleteIndices, false);
    EXPECT_EQ(m.vertexCount(), c.vertices);
    EXPECT_EQ(m.triangles(), c.triangles);
  }
}

TEST(RemoveIndices, TextureCoordinatesFollowOnlyWhenAsked) {
  Mesh with = Quad(0), without = Quad(0);
  Utils::RemoveIndices(with, {0}, true);
  EXPECT_EQ(with.uv(), (std::vector<Vec2>{{1, 0}, {1, 1}, {0, 1}}));
  Utils::RemoveIndices(without, {0}, false);
  EXPECT_EQ(without.uv().size(), 4u) << "left as they were";
  // Four coordinates for three vertices no longer count as a set.
  EXPECT_FALSE(without.HasUV());
}

TEST_F(CutHoleTest, MeshOnThePlaneComesBackUnchanged) {
  Mesh m = Quad(0.1f);
  std::vector<Vec3> vertices = m.vertices();
  std::vector<int> triangles = m.triangles();
  Mesh& out = hole.CleanUpMesh(m);
  EXPECT_EQ(&out, &m);
  EXPECT_EQ(m.vertices(), vertices);
  EXPECT_EQ(m.triangles(), triangles);
}

TEST_F(CutHoleTest, VertexBelowThePlaneGoesWithItsTrianglesButNotItsNeighbours) {
  Mesh m = Quad(-0.45f);
  hole.CleanUpMesh(m);
  EXPECT_EQ(m.vertices(), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
  EXPECT_TRUE(m.triangles().empty()) << "both triangles used vertex 2";
}

TEST_F(CutHoleTest, HeightIsComparedWithTheFloorsPlacementApplied) {
  struct Case {
    const char* name;
    float scale;
    Vec3 position;
    float height;
    bool kept;
  } cases[] = {
      {"unit scale", 1, {0, 0, 0}, 0.05f, true},
      {"first cut at level scale 3", 3, {0, 0, 0}, 0.05f, false},
      {"level scale, on the plane", 3, {0, 0, 0}, 0, true},
      {"raised floor", 1, {0, 0.5f, 0}, 0, false},
      {"not a number", 1, {0, 0, 0}, NAN, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    floor.transform().SetLocalScale(Vec3(c.scale));
    floor.transform().SetLocalPosition(c.position);
    Mesh m = Quad(c.height);
    hole.CleanUpMesh(m);
    // The height lifts vertex 2 alone, so dropping it leaves 3, while a raised floor lifts all
    // four and leaves 0. At scale 3 the height 0.05 becomes 0.15 and is dropped, though 0.1 at
    // unit scale is kept above.
    EXPECT_EQ(m.vertexCount(), c.kept ? 4 : (c.position.y != 0 ? 0 : 3));
  }
}
