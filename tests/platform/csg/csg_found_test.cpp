// Cuts that random cut chains and soaks once got wrong, each kept as it was found.
#include "platform/csg/csg.hpp"

#include "platform/csg/csg_test_meshes.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace {

using namespace csgtest;

// A flat mesh at height 0 from triangles given as (x, z) corners, each corner its own
// vertex unless exactly equal to an earlier one.
Mesh Flat(const std::vector<std::vector<Vec2>>& triangles) {
  std::vector<Vec3> v;
  std::vector<int> t;
  std::map<std::pair<float, float>, int> ids;
  for (const auto& tri : triangles)
    for (const Vec2& p : tri) {
      auto [it, added] = ids.try_emplace({p.x, p.y}, static_cast<int>(v.size()));
      if (added) v.emplace_back(p.x, 0.0f, p.y);
      t.push_back(it->second);
    }
  Mesh m("Floor");
  m.SetVertices(std::move(v));
  m.SetTriangles(std::move(t));
  return m;
}

// Edges used by one triangle only, matched by exact position.
int BoundaryEdges(const Mesh& m) {
  std::map<std::pair<std::pair<float, float>, std::pair<float, float>>, int> uses;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    for (int e = 0; e < 3; ++e) {
      Vec3 a = v[t[k + e]], b = v[t[k + (e + 1) % 3]];
      std::pair<float, float> pa{a.x, a.z}, pb{b.x, b.z};
      if (pb < pa) std::swap(pa, pb);
      ++uses[{pa, pb}];
    }
  int n = 0;
  for (const auto& [e, c] : uses) n += c == 1;
  return n;
}

TEST(CsgFound, SplitPlanar_LoopPassingByAVertexRemovesTheRightArea) {
  // A triangle and a near-zero sliver along its left side; the loop's edge passes through
  // (5.4, 10.8) and within about 1e-6 of the sliver's corners.
  const Mesh floor = Flat({{{0, 10.8f}, {5.4f, 16.2f}, {5.4f, 10.8f}},
                           {{-2.52e-16f, 10.8f}, {5.4f, 16.2f}, {1.93e-16f, 10.8f}}});
  const std::vector<Vec2> loop{{21.6f, 16.2f}, {10.8f, 27}, {0, 16.2f}, {10.8f, 5.4f}};
  CsgSplit s = Csg::SplitPlanar(floor, {}, Prism(loop), {});
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_NEAR(SurfaceArea(s.outside), 7.29, 1e-4);
  EXPECT_NEAR(SurfaceArea(s.inside), 7.29, 1e-4);
}

TEST(CsgFound, SplitPlanar_NoCrackWhereTheLoopPassesThroughASharedVertex) {
  // Two triangles sharing (0, -16.2); the diamond's edge runs through that corner.
  const Mesh floor = Flat({{{0, -16.2f}, {0, -10.8f}, {5.4f, -16.2f}},
                           {{0, -21.6f}, {0, -16.2f}, {5.4f, -16.2f}}});
  const std::vector<Vec2> loop{{5.4f, -10.8f}, {-10.8f, 5.4f}, {-27, -10.8f}, {-10.8f, -27}};
  CsgSplit s = Csg::SplitPlanar(floor, {}, Prism(loop), {});
  ASSERT_TRUE(s.ok) << s.error;
  const double whole = SurfaceArea(floor);
  EXPECT_NEAR(SurfaceArea(s.outside) + SurfaceArea(s.inside), whole, 1e-4);
  // No two vertices closer than a float's rounding: one copy of each corner.
  const auto& v = s.outside.vertices();
  for (std::size_t i = 0; i < v.size(); ++i)
    for (std::size_t j = i + 1; j < v.size(); ++j) EXPECT_GT(glm::length(v[i] - v[j]), 1e-5f) << i << " " << j;
  // The floor left is one piece bounded by one loop: no edge in mid-floor is open.
  const int open = BoundaryEdges(s.outside);
  EXPECT_EQ(open, static_cast<int>(s.outside.vertexCount()));
}

}  // namespace
