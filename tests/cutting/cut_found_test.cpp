// Loops the cut fuzzer found trouble with, each cut as the cut routine cuts it (largest
// simple part, cutter prism, planar split with the floor snap) and held to what the fuzzer
// holds every cut to: valid, flat, up-facing meshes, one copy of each corner, and the piece
// exactly what was taken out.
#include "content/floor_mesh.hpp"
#include "cutting/loop_shape.hpp"
#include "cutting/mesh_builders.hpp"
#include "platform/csg/csg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

double Area(const Mesh& m) {
  double sum = 0;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    sum += 0.5 * glm::length(glm::cross(glm::dvec3(v[t[k + 1]] - v[t[k]]), glm::dvec3(v[t[k + 2]] - v[t[k]])));
  return sum;
}

void ExpectClean(const Mesh& m) {
  ASSERT_TRUE(m.IsValid());
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (const Vec3& p : v) ASSERT_EQ(p.y, 0.0f);
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    ASSERT_GT(glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]).y, 0) << "triangle " << k / 3;
  for (std::size_t i = 0; i < v.size(); ++i)
    for (std::size_t j = i + 1; j < v.size(); ++j)
      ASSERT_GT(std::max(std::abs(v[i].x - v[j].x), std::abs(v[i].z - v[j].z)), 1e-6f)
          << "corners " << i << " and " << j << " at (" << v[i].x << ", " << v[i].z << ")";
}

struct Case {
  std::string name;
  float scale;                          // the level's plate scale
  std::vector<std::vector<Vec2>> cuts;  // loops as (x, z), cut one after another
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CutFound : public ::testing::TestWithParam<Case> {};

TEST_P(CutFound, EveryCutIsExactAndClean) {
  const Case& c = GetParam();
  Mesh floor = *Content::MakeFloorMesh(10, 10);
  Placement placement;
  placement.scale = Vec3(c.scale);
  for (const auto& points : c.cuts) {
    std::vector<Vec3> loop;
    for (const Vec2& p : points) loop.emplace_back(p.x, 0.05f, p.y);
    loop = Cutting::LargestSimplePart(loop);
    ASSERT_GE(loop.size(), 3u);
    std::shared_ptr<Mesh> cutter = Utils::MakeMesh(loop);
    CsgSplit s = Csg::SplitPlanar(floor, placement, *cutter, {}, Cutting::kFloorSnap);
    ASSERT_TRUE(s.ok) << s.error;
    ExpectClean(s.outside);
    ExpectClean(s.inside);
    const double before = Area(floor) * placement.scale.x * placement.scale.z;
    EXPECT_NEAR(Area(s.outside) + Area(s.inside), before, 1e-3 + 1e-5 * before);
    floor = std::move(s.outside);
    placement = {};
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fuzz, CutFound,
    ::testing::Values(
        // A hair-thin spike out over the rim: its two crossings of the rim 1e-7 apart.
        Case{"SpikeOverTheRim", 3.6f,
             {{{-4.49999571f, -4.50000095f}, {4.49999905f, 4.5f}, {-0.450000077f, -0.450000077f},
               {-0.450000077f, -0.4500027f}, {-0.450012386f, 18.4499989f}, {-0.449998796f, 2.25f}, {0, 0}}}}),
    [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

}  // namespace
