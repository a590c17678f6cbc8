// The planar path must cut the same region as the general path. Both run a sequence of cuts
// on their own chain of floors, each result feeding the next cut, and are compared after
// every cut by area and by sampling points against each other and against the loops.
#include "platform/csg/csg.hpp"

#include "platform/csg/csg_test_meshes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using namespace csgtest;

constexpr float kHalf = 10;  // the plate spans [-10, 10] in x and z
constexpr int kCuts = 18;

std::vector<Vec2> Rect(float x0, float z0, float x1, float z1) { return {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}}; }

struct Sequence {
  std::string name;
  std::uint64_t seed;
  // Picks the next loop, given the loops cut so far.
  std::vector<Vec2> (*next)(Rng&, const std::vector<std::vector<Vec2>>&);
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

std::vector<Vec2> AnyWhere(Rng& rng, const std::vector<std::vector<Vec2>>&) {
  return StarLoop(rng, {rng.Range(-9.0f, 9.0f), rng.Range(-9.0f, 9.0f)}, 0.7f, 3.0f, 20);
}

// Centres near the rim: most loops cross the plate's outer edge; some run along it.
std::vector<Vec2> AcrossTheRim(Rng& rng, const std::vector<std::vector<Vec2>>&) {
  const float side = rng.Range(0, 4) < 2 ? -kHalf : kHalf;
  const float along = rng.Range(-8.0f, 8.0f);
  if (rng.Range(0, 3) == 0) {
    float depth = rng.Range(0.3f, 2.0f);
    float x0 = side > 0 ? kHalf - depth : -kHalf, x1 = side > 0 ? kHalf : -kHalf + depth;
    return Rect(x0, along - 1.3f, x1, along + 1.1f);
  }
  Vec2 centre = rng.Range(0, 2) == 0 ? Vec2(side + rng.Range(-1.0f, 1.0f), along) : Vec2(along, side + rng.Range(-1.0f, 1.0f));
  return StarLoop(rng, centre, 0.8f, 3.0f, 20);
}

// Loops crowded into the middle, so each overlaps earlier holes; stay-cut discs among them.
std::vector<Vec2> OverEarlierHoles(Rng& rng, const std::vector<std::vector<Vec2>>&) {
  Vec2 centre(rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f));
  if (rng.Range(0, 3) == 0) return Disc(centre, rng.Range(1.0f, 2.5f));
  return StarLoop(rng, centre, 0.8f, 3.0f, 20);
}

// A rectangle on the outside of an edge of an earlier loop: the two share that edge.
std::vector<Vec2> SharingEarlierEdges(Rng& rng, const std::vector<std::vector<Vec2>>& earlier) {
  if (earlier.empty() || rng.Range(0, 4) == 0) return AnyWhere(rng, earlier);
  std::vector<Vec2> loop = earlier[rng.Range(0, static_cast<int>(earlier.size()))];
  if (Triangulator::SignedArea(loop) < 0) std::reverse(loop.begin(), loop.end());
  const int i = rng.Range(0, static_cast<int>(loop.size()));
  const Vec2 p = loop[i], q = loop[(i + 1) % loop.size()];
  const Vec2 outward = Vectors::Normalized(Vec2(q.y - p.y, p.x - q.x));  // right of p -> q
  const Vec2 depth = outward * rng.Range(0.5f, 2.0f);
  return {p, p + depth, q + depth, q};
}

// Rectangles and diamonds on the lattice of cell corners: edges along cell edges and cell
// diagonals, corners on grid points.
std::vector<Vec2> OnTheGrid(Rng& rng, const std::vector<std::vector<Vec2>>&) {
  const float x0 = static_cast<float>(rng.Range(-12, 10)), z0 = static_cast<float>(rng.Range(-12, 10));
  const float w = static_cast<float>(rng.Range(1, 6)), d = static_cast<float>(rng.Range(1, 6));
  if (rng.Range(0, 2) == 0) return Rect(x0, z0, x0 + w, z0 + d);
  const Vec2 c(x0, z0);
  return {c + Vec2(w, 0), c + Vec2(0, w), c - Vec2(w, 0), c - Vec2(0, w)};
}

class CsgPaths : public ::testing::TestWithParam<Sequence> {};

void ExpectSameRegion(const Mesh& planar, const Mesh& general, const std::vector<std::vector<Vec2>>& loops,
                      Rng& rng) {
  std::vector<std::vector<Vec2>> edges = loops;
  edges.push_back(Rect(-kHalf, -kHalf, kHalf, kHalf));
  for (int k = 0; k < 300; ++k) {
    Vec2 p(rng.Range(-kHalf - 1, kHalf + 1), rng.Range(-kHalf - 1, kHalf + 1));
    if (DistanceToLoops(edges, p) < 1e-3f) continue;
    const bool onPlate = std::abs(p.x) < kHalf && std::abs(p.y) < kHalf;
    const bool cut = std::any_of(loops.begin(), loops.end(), [&](const auto& l) { return InsideLoop(l, p); });
    const int expected = onPlate && !cut ? 1 : 0;
    ASSERT_EQ(CoverCount(planar, p), expected) << "planar at (" << p.x << ", " << p.y << ")";
    ASSERT_EQ(CoverCount(general, p), expected) << "general at (" << p.x << ", " << p.y << ")";
  }
}

void ExpectFlatFacingUp(const Mesh& m) {
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (const Vec3& p : v) ASSERT_EQ(p.y, 0.0f);
  for (std::size_t k = 0; k < t.size(); k += 3) ASSERT_GT(glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]).y, 0);
}

TEST_P(CsgPaths, SequenceOfCuts_PlanarMatchesGeneral) {
  const Sequence& s = GetParam();
  Rng rng(s.seed);
  Mesh planar = FloorGrid(2 * kHalf, 10);
  Mesh general = planar;
  std::vector<std::vector<Vec2>> loops;
  for (int cut = 0; cut < kCuts; ++cut) {
    SCOPED_TRACE("cut " + std::to_string(cut));
    loops.push_back(s.next(rng, loops));
    const Mesh cutter = Prism(loops.back());

    CsgResult p = Csg::DifferencePlanar(planar, {}, cutter, {});
    CsgResult g = Csg::DifferenceGeneral(general, {}, cutter, {});
    // The planar path on the general path's floor, slivers and all. (Where it has nothing
    // to cut it hands that floor back as it is, so its facing is not checked.)
    CsgResult mixed = Csg::DifferencePlanar(general, {}, cutter, {});
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_TRUE(g.ok) << g.error;
    ASSERT_TRUE(mixed.ok) << mixed.error;

    EXPECT_NEAR(SurfaceArea(p.mesh), SurfaceArea(g.mesh), 1e-4);
    EXPECT_NEAR(SurfaceArea(mixed.mesh), SurfaceArea(g.mesh), 1e-4);
    ExpectFlatFacingUp(p.mesh);
    ExpectSameRegion(p.mesh, g.mesh, loops, rng);
    planar = std::move(p.mesh);
    general = std::move(g.mesh);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Csg, CsgPaths,
                         ::testing::Values(Sequence{"RandomLoops", 11, AnyWhere},
                                           Sequence{"LoopsAcrossTheRim", 12, AcrossTheRim},
                                           Sequence{"LoopsOverEarlierHoles", 13, OverEarlierHoles},
                                           Sequence{"LoopsSharingEdgesWithEarlierHoles", 14, SharingEarlierEdges},
                                           Sequence{"LoopsOnCellEdges", 15, OnTheGrid}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
