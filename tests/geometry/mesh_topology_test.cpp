/*
 * Checks operations on a triangle index list: the neighbours of each vertex, the set of edges and
 * the removal of triangles by number. The list is read three entries at a time. The neighbour and
 * edge sets keep the order of first insertion, which the expected lists rely on.
 */
#include "geometry/mesh_topology.hpp"
#include "platform/mesh/mesh.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Index lists only: the operations read nothing else of a mesh.
Mesh Triangles(std::vector<int> t) {
  Mesh m;
  m.SetTriangles(std::move(t));
  return m;
}

// Turns the neighbour sets into plain vectors that can be compared with literals. The std::map
// sorts the vertices, so the order of the keys is not tested, while the order of the neighbours
// is.
std::map<int, std::vector<int>> Plain(const AdjacencyMap& adj) {
  std::map<int, std::vector<int>> out;
  for (const auto& [k, v] : adj) out[k] = v.items();
  return out;
}

//  2 ---- 3
//  | \    |
//  |   \  |
//  0 ---- 1     triangles (0, 1, 2) and (2, 1, 3)
const std::vector<int> kPair{0, 1, 2, 2, 1, 3};
}  // namespace

TEST(GetAdjNodes, EachCornerGetsTheOtherTwoInTheOrderMet) {
  struct Case {
    const char* name;
    std::vector<int> triangles;
    std::map<int, std::vector<int>> expected;
  } cases[] = {
      {"one triangle", {0, 1, 2}, {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}}},
      {"two sharing an edge", kPair, {{0, {1, 2}}, {1, {0, 2, 3}}, {2, {0, 1, 3}}, {3, {2, 1}}}},
      {"a trailing partial triangle is ignored", {0, 1, 2, 4, 5}, {{0, {1, 2}}, {1, {0, 2}}, {2, {0, 1}}}},
      {"no triangles", {}, {}},
  };
  // In the pair, vertex 1 gets 0 and 2 from the first triangle. The second offers 2 again, which
  // is already there, and 3, so the result is 0, 2, 3.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Plain(Utils::GetAdjNodes(c.triangles)), c.expected);
  }
  EXPECT_EQ(Plain(Utils::GetAdjNodes(Triangles(kPair))), Plain(Utils::GetAdjNodes(kPair))) << "mesh form";
}

TEST(GetEdges, EveryEdgeOnceLowerNumberFirst) {
  // Unlike a boundary search, this keeps the shared edge (1, 2), once and at the place where it
  // was first met.
  EXPECT_EQ(Utils::GetEdges(Triangles(kPair)).items(),
            (std::vector<IndexEdge>{{0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 3}}));
  EXPECT_EQ(Utils::GetEdges(Triangles({5, 3, 4})).items(), (std::vector<IndexEdge>{{3, 4}, {4, 5}, {3, 5}}));
  EXPECT_TRUE(Utils::GetEdges(Triangles({})).empty());
}

TEST(RemoveTriangle, DropsTheNamedTrianglesOnly) {
  struct Case {
    const char* name;
    std::vector<int> indices;
    std::vector<int> expected;
  } cases[] = {
      {"the second", {1}, {0, 1, 2}},
      {"the first", {0}, {2, 1, 3}},
      {"both", {1, 0}, {}},
      {"named twice", {1, 1}, {0, 1, 2}},
      {"numbers naming no triangle", {2, -1, 7}, kPair},
      {"none", {}, kPair},
  };
  // Number k stands for the entries 3k to 3k + 2, so triangle 1 of the pair is 2, 1, 3. Repeated
  // numbers and numbers outside the list remove nothing further.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utils::RemoveTriangle(kPair, c.indices), c.expected);
  }
}
