// Loops the cut fuzzer found trouble with, each cut as the cut routine cuts it (largest
// simple part, cutter prism, planar split with the floor snap) and held to what the fuzzer
// holds every cut to: valid, flat, up-facing meshes, one copy of each corner, and the piece
// exactly what was taken out.
#include "content/floor_mesh.hpp"
#include "cutting/loop_shape.hpp"
#include "cutting/mesh_builders.hpp"
#include "mesh_checks.hpp"
#include "platform/csg/csg.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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
    ASSERT_EQ(meshchecks::Fault(s.outside), "");
    ASSERT_EQ(meshchecks::Fault(s.inside), "");
    const double before = meshchecks::Area(floor) * placement.scale.x * placement.scale.z;
    EXPECT_NEAR(meshchecks::Area(s.outside) + meshchecks::Area(s.inside), before, 1e-3 + 1e-5 * before);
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
