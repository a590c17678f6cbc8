/*
 * Checks how the boundary of a mesh is found: an edge used by one triangle is on it, an edge
 * shared by two is inner. Edges are matched either by vertex number or by position, and the two
 * disagree where vertices are duplicated along a seam. The boundary points are then gathered from
 * the edges in order, each position once, and moved to world space when an object is given.
 */
#include "geometry/mesh_edges.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {
Mesh MakeMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  Mesh m;
  m.SetVertices(std::move(vertices));
  m.SetTriangles(std::move(triangles));
  return m;
}

// The sets list their items in order of insertion, so comparing these vectors checks the order as
// well as the content.
std::vector<IndexEdge> Edges(const Mesh& m) { return Utils::GetSideEdges(m).items(); }
std::vector<Vec3> Points(const PointSet& s) { return s.items(); }

//  2 ---- 3
//  | \    |
//  |   \  |
//  0 ---- 1
const std::vector<Vec3> kSquare{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
}  // namespace

TEST(MeshEdges, OneTriangleHasThreeEdgesAndThreePoints) {
  Mesh m = MakeMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
  EXPECT_EQ(Edges(m), (std::vector<IndexEdge>{{0, 1}, {1, 2}, {0, 2}}));
  EXPECT_EQ(Points(Utils::GetEdgePoints(m)), (std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
  EXPECT_EQ(Utils::GetEdgePointIndices(m).items(), (std::vector<int>{0, 1, 2}));
}

TEST(MeshEdges, EdgesAreSortedByIndexWhateverTheWinding) {
  Mesh m = MakeMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {2, 0, 1});
  // Edges come in the order low-middle, middle-high, low-high of the three numbers, so the
  // triangle 2, 0, 1 gives the same list as 0, 1, 2.
  EXPECT_EQ(Edges(m), (std::vector<IndexEdge>{{0, 1}, {1, 2}, {0, 2}}));
}

TEST(MeshEdges, TwoTrianglesSharingAnEdgeByIndexHaveFourEdgesInOrderOfFirstInsertion) {
  // The triangles give (0, 1), (1, 2), (0, 2) and then (1, 2), (2, 3), (1, 3). Dropping the
  // repeated edge leaves four, and the others keep their places.
  Mesh m = MakeMesh(kSquare, {0, 2, 1, 1, 2, 3});
  // The shared edge (1, 2) is met first but used twice.
  EXPECT_EQ(Edges(m), (std::vector<IndexEdge>{{0, 1}, {0, 2}, {2, 3}, {1, 3}}));
  EXPECT_EQ(Points(Utils::GetEdgePoints(m)), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}));
  EXPECT_EQ(Utils::GetEdgePointIndices(m).items(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(MeshEdges, SharedPositionsThroughSeparateVerticesShareNoEdgeByIndex) {
  // The square's diagonal 1-2 is duplicated as vertices 4 (at 1) and 5 (at 2).
  std::vector<Vec3> v = kSquare;
  v.push_back(kSquare[1]);
  v.push_back(kSquare[2]);
  Mesh m = MakeMesh(v, {0, 2, 1, 4, 5, 3});
  // The triangles have no vertex number in common, so each of the six edges is used once and the
  // diagonal counts as boundary from both sides.
  EXPECT_EQ(Edges(m).size(), 6u);
  // The points are a set of positions: the duplicates fold into the first ones.
  EXPECT_EQ(Points(Utils::GetEdgePoints(m)), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}));
  // Numbers are not folded by position: vertices 4 and 5 stay apart from 1 and 2, which makes six
  // against the four points above.
  EXPECT_EQ(Utils::GetEdgePointIndices(m).size(), 6u);
  // Matched by position, the diagonal is inner again.
  EXPECT_EQ(Utils::GetSideEdgesByPosition(m).size(), 4u);
  EXPECT_EQ(Points(Utils::GetEdgePointsByPosition(m)).size(), 4u);
}

TEST(MeshEdges, PositionMatchedEdgeAlongZIsNamedAlikeFromBothSides) {
  // Two up-facing triangles beside the edge (1,0,0)-(1,0,1), walking it in opposite directions.
  Mesh m = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {2, 0, 0}}, {0, 2, 1, 4, 3, 5});
  // The ends of the shared edge have equal x and y, so only z can put them in a fixed order.
  // Without that the two sides would be stored as different edges, and all six would remain
  // instead of four.
  PositionEdgeSet edges = Utils::GetSideEdgesByPosition(m);
  EXPECT_EQ(edges.size(), 4u);
  EXPECT_FALSE(edges.Contains({{1, 0, 0}, {1, 0, 1}}));
}

TEST(MeshEdges, EdgePointsConvertToWorldSpaceWhenGivenAnObject) {
  Scene scene;
  GameObject& go = scene.CreateObject("Piece");
  go.transform().SetPosition({10, 0, -2});
  Mesh m = MakeMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 1, 2});
  // The object's position (10, 0, -2) is added to each corner, so (0, 0, 1) becomes (10, 0, -1).
  EXPECT_EQ(Points(Utils::GetEdgePoints(m, &go)), (std::vector<Vec3>{{10, 0, -2}, {10, 0, -1}, {11, 0, -2}}));
  EXPECT_EQ(Points(Utils::GetEdgePointsByPosition(m, &go)).size(), 3u);
  EXPECT_EQ(Points(Utils::GetEdgePoints(m, nullptr)), (std::vector<Vec3>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}));
}

TEST(MeshEdges, NonFiniteCornersGiveNoPoints) {
  float nan = std::numeric_limits<float>::quiet_NaN();
  Mesh m = MakeMesh({{0, 0, 0}, {nan, 0, 1}, {1, 0, 0}}, {0, 1, 2});
  EXPECT_EQ(Edges(m).size(), 3u) << "edges are indices and stay";
  EXPECT_EQ(Points(Utils::GetEdgePoints(m)), (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}}));
  // The edge between the two finite corners is missing as well, so one bad corner takes its whole
  // triangle out of the position matching.
  EXPECT_TRUE(Utils::GetSideEdgesByPosition(m).empty());
}

TEST(MeshEdges, EmptyMeshHasNoBoundary) {
  Mesh m;
  EXPECT_TRUE(Utils::GetSideEdges(m).empty());
  EXPECT_TRUE(Utils::GetEdgePoints(m).empty());
  EXPECT_TRUE(Utils::GetSideEdgesByPosition(m).empty());
}
