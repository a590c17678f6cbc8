#include "platform/mesh/mesh.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/collision_shape.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

using Tiles = std::vector<std::unique_ptr<CollisionShape>>;

// A plate of `cells` x `cells` squares over 20 x 20 units; with `bumps` its heights rise and
// fall, so that its edges are convex, concave and flat.
Mesh Plate(int cells, bool bumps, const std::set<std::pair<int, int>>& holes = {}) {
  Mesh m = *Primitives::Plate(20, cells, [&](int i, int j) { return holes.count({i, j}) > 0; });
  if (bumps) {
    std::vector<Vec3> v = m.vertices();
    for (Vec3& p : v) p.y = 0.6f * std::sin(0.7f * p.x) * std::cos(0.45f * p.z);
    m.SetVertices(std::move(v));
  }
  return m;
}

Tiles Build(const Mesh& m, Tiles& previous) { return CollisionShape::TriangleMeshTiles(m, Vec3(1), previous); }
Tiles Build(const Mesh& m) {
  Tiles none;
  return Build(m, none);
}

// Edge data by source triangle, and how often each source triangle occurs.
struct BySource {
  std::map<int, std::optional<CollisionShape::EdgeAngles>> edges;
  std::map<int, int> count;
};
BySource Collect(const Tiles& tiles) {
  BySource out;
  for (const auto& tile : tiles)
    for (int i = 0; i < tile->triangleCount(); ++i) {
      out.edges[tile->SourceTriangle(i)] = tile->InternalEdge(i);
      ++out.count[tile->SourceTriangle(i)];
    }
  return out;
}

// The whole-mesh shape's edge data comes from Bullet's own generator.
void ExpectSameEdgesAsBullet(const Mesh& m, const Tiles& tiles) {
  auto whole = CollisionShape::TriangleMesh(m, Vec3(1));
  ASSERT_NE(whole, nullptr);
  const BySource got = Collect(tiles);
  ASSERT_EQ(static_cast<int>(got.edges.size()), whole->triangleCount());
  for (int i = 0; i < whole->triangleCount(); ++i) {
    const int source = whole->SourceTriangle(i);
    const auto want = whole->InternalEdge(i);
    ASSERT_TRUE(got.edges.count(source)) << "triangle " << source;
    const auto& have = got.edges.at(source);
    ASSERT_EQ(have.has_value(), want.has_value()) << "triangle " << source;
    if (!want) continue;
    EXPECT_EQ(have->flags, want->flags) << "triangle " << source;
    EXPECT_NEAR(have->v0v1, want->v0v1, 1e-5f) << "triangle " << source;
    EXPECT_NEAR(have->v1v2, want->v1v2, 1e-5f) << "triangle " << source;
    EXPECT_NEAR(have->v2v0, want->v2v0, 1e-5f) << "triangle " << source;
  }
}

TEST(TriangleMeshTiles, SmallMeshIsOneTile) {
  Tiles tiles = Build(Plate(4, false));
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_TRUE(tiles[0]->tile());
  EXPECT_EQ(tiles[0]->triangleCount(), 32);
}

TEST(TriangleMeshTiles, EveryUsableTriangleIsInExactlyOneTile) {
  Mesh m = Plate(12, false, {{3, 3}, {7, 2}});
  // One more triangle without area: left out as by TriangleMesh.
  std::vector<int> t = m.triangles();
  t.insert(t.end(), {0, 1, 2});
  m.SetTriangles(t);
  Tiles tiles = Build(m);
  EXPECT_GT(tiles.size(), 1u);
  const BySource got = Collect(tiles);
  EXPECT_EQ(static_cast<int>(got.count.size()), CollisionShape::TriangleMesh(m, Vec3(1))->triangleCount());
  for (const auto& [source, n] : got.count) EXPECT_EQ(n, 1) << "triangle " << source;
}

struct EdgeCase {
  const char* name;
  bool bumps;
  std::set<std::pair<int, int>> holes;
};
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class TriangleMeshTilesEdgeTest : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(TriangleMeshTilesEdgeTest, EdgeDataIsBulletsAcrossTileBorders) {
  const Mesh m = Plate(12, GetParam().bumps, GetParam().holes);
  ExpectSameEdgesAsBullet(m, Build(m));
}

TEST_P(TriangleMeshTilesEdgeTest, EdgeDataAfterAChangeIsThatOfAFreshBuild) {
  const Mesh before = Plate(12, GetParam().bumps);
  const Mesh after = Plate(12, GetParam().bumps, GetParam().holes);
  Tiles old = Build(before);
  Tiles tiles = Build(after, old);
  ExpectSameEdgesAsBullet(after, tiles);
  // And back: the holes filled again.
  Tiles again = Build(before, tiles);
  ExpectSameEdgesAsBullet(before, again);
}

INSTANTIATE_TEST_SUITE_P(
    Plates, TriangleMeshTilesEdgeTest,
    ::testing::Values(EdgeCase{"Flat", false, {{5, 5}}}, EdgeCase{"Bumpy", true, {{5, 5}}},
                      EdgeCase{"BumpyHolesOnTileBorders", true, {{2, 2}, {3, 3}, {5, 6}, {6, 5}, {9, 0}}},
                      EdgeCase{"FlatHoleAtTheEdge", false, {{0, 0}, {11, 11}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TriangleMeshTiles, KeepsTheTilesAwayFromAChange) {
  const Mesh before = Plate(12, false);
  Tiles old = Build(before);
  std::set<const CollisionShape*> earlier;
  for (const auto& t : old) earlier.insert(t.get());
  Tiles tiles = Build(Plate(12, false, {{0, 0}}), old);
  int kept = 0;
  for (const auto& t : tiles) kept += earlier.count(t.get()) ? 1 : 0;
  // A corner square: its tile is built again, most others are the earlier ones.
  EXPECT_GE(kept, static_cast<int>(tiles.size()) - 4);
  EXPECT_LT(kept, static_cast<int>(tiles.size()));
  // What was kept is no longer in `previous`; the rest still is, for the caller to drop.
  for (const auto& t : old) {
    if (!t) continue;
    EXPECT_FALSE(std::any_of(tiles.begin(), tiles.end(), [&](const auto& n) { return n.get() == t.get(); }));
  }
}

TEST(TriangleMeshTiles, KeptTilesTakeTheMeshsNewTriangleNumbers) {
  const Mesh before = Plate(12, false);
  Tiles old = Build(before);
  // The same triangles behind one new triangle far off the plate: every number moves by one.
  Mesh after = before;
  std::vector<Vec3> v = after.vertices();
  const int base = static_cast<int>(v.size());
  v.insert(v.end(), {{50, 0, 50}, {50, 0, 51}, {51, 0, 51}});
  after.SetVertices(v);
  std::vector<int> t{base, base + 1, base + 2};
  t.insert(t.end(), before.triangles().begin(), before.triangles().end());
  after.SetTriangles(t);
  Tiles tiles = Build(after, old);
  const BySource got = Collect(tiles);
  EXPECT_EQ(static_cast<int>(got.count.size()), after.triangleCount());
  for (const auto& [source, n] : got.count) EXPECT_EQ(n, 1) << "triangle " << source;
  ExpectSameEdgesAsBullet(after, tiles);
}

// The world leaves a kept tile alone unless its revision moved, so the revision must move
// exactly when the tile's edge data did: beside a hole some do, far from it others do not.
TEST(TriangleMeshTiles, AKeptTilesRevisionMovesExactlyWhenItsEdgeDataChanges) {
  using Edges = std::vector<std::optional<CollisionShape::EdgeAngles>>;
  auto edgesOf = [](const CollisionShape& t) {
    Edges out;
    for (int i = 0; i < t.triangleCount(); ++i) out.push_back(t.InternalEdge(i));
    return out;
  };
  Tiles old = Build(Plate(12, false));
  std::map<const CollisionShape*, std::pair<std::uint32_t, Edges>> was;
  for (const auto& t : old) was[t.get()] = {t->revision(), edgesOf(*t)};
  Tiles tiles = Build(Plate(12, false, {{5, 5}, {6, 6}}), old);
  int moved = 0, still = 0;
  for (const auto& t : tiles) {
    auto it = was.find(t.get());
    if (it == was.end()) continue;  // built again
    const bool edited = edgesOf(*t) != it->second.second;
    EXPECT_EQ(t->revision() != it->second.first, edited);
    (edited ? moved : still)++;
  }
  EXPECT_GT(moved, 0);
  EXPECT_GT(still, 0);
}

TEST(TriangleMeshTiles, AMeshOutsideTheGridGetsANewOne) {
  Tiles old = Build(Plate(12, false));
  Mesh moved = Plate(12, false);
  std::vector<Vec3> v = moved.vertices();
  for (Vec3& p : v) p.x += 100;
  moved.SetVertices(v);
  Tiles tiles = Build(moved, old);
  ExpectSameEdgesAsBullet(moved, tiles);
  for (const auto& t : old) EXPECT_NE(t, nullptr);  // nothing of the old grid was kept
}

TEST(TriangleMeshTiles, AMeshThatGainsManyTrianglesGetsAFinerGrid) {
  // A few large squares at first, as the arena's plate starts: one tile.
  Tiles old = Build(Plate(4, false));
  ASSERT_EQ(old.size(), 1u);
  // The same plate after many cuts, far more triangles over the same ground.
  const Mesh grown = Plate(16, false, {{5, 5}});
  Tiles tiles = Build(grown, old);
  EXPECT_GT(tiles.size(), 4u) << "one tile rebuilt whole on every cut";
  ExpectSameEdgesAsBullet(grown, tiles);
  // Grown a little: the grid stays, and so do the tiles the change does not reach.
  Tiles again = Build(Plate(16, false, {{5, 5}, {6, 5}}), tiles);
  int kept = 0;
  for (const auto& t : tiles) kept += t ? 0 : 1;
  EXPECT_GT(kept, 0);
}

}  // namespace

// Two triangles as a cut or the hole cutter can leave them side by side: `a` fixed, `b`
// with corners near `a`'s.
struct PairCase {
  const char* name;
  Vec3 b[3];
  bool edge;  // whether both get edge data from the other
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class TriangleMeshTilesPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(TriangleMeshTilesPairTest, NearCoincidentCornersGiveSoundEdgeData) {
  const PairCase& c = GetParam();
  Mesh m;
  m.SetVertices({Vec3(0, 0, 0), Vec3(0, 0, 1), Vec3(1, 0, 0), c.b[0], c.b[1], c.b[2]});
  m.SetTriangles({0, 1, 2, 3, 4, 5});
  const BySource got = Collect(Build(m));
  ASSERT_EQ(got.edges.size(), 2u);
  for (const auto& [source, edge] : got.edges) {
    EXPECT_EQ(edge.has_value(), c.edge) << "triangle " << source;
    if (!edge) continue;
    for (float angle : {edge->v0v1, edge->v1v2, edge->v2v0}) EXPECT_TRUE(std::isfinite(angle)) << "triangle " << source;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriangleMeshTilesPairTest,
    ::testing::Values(
        // The edge a0-a2, its corners a hair off: still one edge.
        PairCase{"SharedEdgeAHairApart", {Vec3(3e-5f, 0, -2e-5f), Vec3(0, 0, -1), Vec3(1, 2e-5f, 0)}, true},
        // Two corners of `b` both within the distance of a0: no edge, whichever way looked at.
        PairCase{"TwoCornersNearOneCorner", {Vec3(0, 0, 0), Vec3(5e-5f, 0, 0), Vec3(0, 0, -5)}, false},
        PairCase{"TwoCornersNearOneCornerAndTheirEdgeTurned", {Vec3(2e-5f, 0, 0), Vec3(0, 6e-5f, -5e-5f), Vec3(-3, 0, -4)}, false},
        // Too thin for a face (but not left out of the world): no edge.
        PairCase{"ASliverAlongTheEdge", {Vec3(0, 0, 0), Vec3(0.5f, 0, -1e-5f), Vec3(1, 0, 0)}, false}),
    [](const auto& info) { return std::string(info.param.name); });
