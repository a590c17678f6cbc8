/*
 * Feeds the mesh boolean operands that leave nothing to cut or make no sense, and checks that it
 * either hands back the first operand or refuses with a message. Each Case carries two mesh
 * builders, two placements and an Outcome. The parameterised test builds both meshes and sends
 * them through Difference, DifferenceGeneral and DifferencePlanar, and ExpectOutcome judges each
 * result by the same rule. A cutter without volume or out of reach leaves the floor as it was,
 * while NaN, huge, self-crossing or open input is refused. A last test checks that the reason for
 * a refusal reaches the log.
 */
#include "platform/csg/csg.hpp"

#include "platform/csg/csg_test_meshes.hpp"
#include "platform/log/debug.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace csgtest;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

enum class Outcome { Unchanged, Rejected };

// The operands are builders, not meshes: the test calls both, and ExpectOutcome calls `first`
// again for a fresh copy to compare with. A builder must therefore give the same mesh on every
// call.
struct Case {
  std::string name;
  std::function<Mesh()> first;
  std::function<Mesh()> cutter;
  Placement firstPlacement;
  Placement cutterPlacement;
  Outcome outcome;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Mesh Floor() { return FloorGrid(10, 10); }

// The edit may move vertices but must keep their number, because the prism's triangles stay as
// they are. They index 40 vertices: 0 to 19 are the top ring, 20 to 39 the bottom ring.
Mesh CutterWith(std::function<void(std::vector<Vec3>&)> edit) {
  Mesh m = Prism(Disc({0, 0}, 2));
  std::vector<Vec3> v = m.vertices();
  edit(v);
  m.SetVertices(std::move(v));
  return m;
}

// Two boxes that overlap, in one mesh: closed, but its outline crosses itself.
Mesh OverlappingBoxes() {
  // At height 0 the outlines are [-2,1] x [-1,1] and [-1,2] x [-2,0.5] in (x, z), which cross at
  // (1, 0.5) and (-1, -1).
  Mesh a = Box({-2, -1, -1}, {1, 1, 1});
  Mesh b = Box({-1, -1, -2}, {2, 1, 0.5f});
  std::vector<Vec3> v = a.vertices();
  v.insert(v.end(), b.vertices().begin(), b.vertices().end());
  std::vector<int> t = a.triangles();
  // The second box's indices move past the 8 vertices of the first.
  for (int i : b.triangles()) t.push_back(i + 8);
  Mesh m("Boxes");
  m.SetVertices(std::move(v));
  m.SetTriangles(std::move(t));
  return m;
}

Mesh OpenBox() {
  Mesh m = Box({-1, -1, -1}, {1, 1, 1});
  std::vector<int> t = m.triangles();
  // The 6 indices dropped from 36 are the triangles 1 3 7 and 1 7 5, the side at x = 1.
  t.resize(t.size() - 6);  // one side missing
  m.SetTriangles(std::move(t));
  return m;
}

Mesh BadIndices() {
  Mesh m;
  m.SetTriangles({0, 1, 7});  // kept: there are no vertices yet
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}});
  return m;
}

Placement At(Vec3 position) { return Placement{position, {1, 0, 0, 0}, {1, 1, 1}}; }
Placement Scaled(Vec3 scale) { return Placement{{0, 0, 0}, {1, 0, 0, 0}, scale}; }
Placement Rotated(Quat q) { return Placement{{0, 0, 0}, q, {1, 1, 1}}; }

class CsgDegenerate : public ::testing::TestWithParam<Case> {};

// The ASSERT leaves only this helper, so the caller still tries the remaining entry points; the
// trace tells which one failed.
void ExpectOutcome(const Case& c, const CsgResult& r, const char* path) {
  SCOPED_TRACE(path);
  if (c.outcome == Outcome::Unchanged) {
    ASSERT_TRUE(r.ok) << r.error;
    // Equal index lists mean that nothing was retriangulated or reordered, which is stricter than
    // comparing areas.
    EXPECT_EQ(r.mesh.triangles(), c.first().triangles());
    EXPECT_EQ(r.mesh.vertexCount(), c.first().vertexCount());
  } else {
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    // A refusal must not leave a half-built mesh in the result.
    EXPECT_EQ(r.mesh.vertexCount(), 0);
  }
}

// Every entry point gives the same answer and none throws or hangs.
TEST_P(CsgDegenerate, GivesFirstOperandOrClearError) {
  const Case& c = GetParam();
  const Mesh a = c.first(), b = c.cutter();
  ExpectOutcome(c, Csg::Difference(a, c.firstPlacement, b, c.cutterPlacement), "Difference");
  ExpectOutcome(c, Csg::DifferenceGeneral(a, c.firstPlacement, b, c.cutterPlacement), "DifferenceGeneral");
  ExpectOutcome(c, Csg::DifferencePlanar(a, c.firstPlacement, b, c.cutterPlacement), "DifferencePlanar");
}

// ZeroAreaLoop and SelfCrossingLoop both have signed area 0 (in the second, terms of -8 and 8
// cancel), yet the first must leave the floor alone and the second must be refused, so signed area
// alone cannot tell them apart. The names become test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Csg, CsgDegenerate,
    ::testing::Values(
        Case{"EmptyFirst", [] { return Mesh(); }, [] { return Prism(Disc({0, 0}, 2)); }, {}, {}, Outcome::Unchanged},
        Case{"EmptyCutter", Floor, [] { return Mesh(); }, {}, {}, Outcome::Unchanged},
        Case{"TwoPointLoop", Floor, [] { return Prism({{0, 0}, {1, 1}}); }, {}, {}, Outcome::Unchanged},
        Case{"LoopWithTwoDistinctPoints", Floor, [] { return Prism({{0, 0}, {0, 0}, {1, 1}}); }, {}, {},
             Outcome::Unchanged},
        Case{"ZeroAreaLoop", Floor, [] { return Prism({{0, 0}, {1, 1}, {2, 2}, {3, 3}}); }, {}, {},
             Outcome::Unchanged},
        Case{"CutterSquashedFlat", Floor, [] { return Prism(Disc({0, 0}, 2)); }, {}, Scaled({1, 1, 0}),
             Outcome::Unchanged},
        Case{"CutterFarAway", Floor, [] { return Prism(Disc({0, 0}, 2)); }, {}, At({100, 0, 0}),
             Outcome::Unchanged},
        Case{"NaNInCutter", Floor, [] { return CutterWith([](auto& v) { v[3].x = kNaN; }); }, {}, {},
             Outcome::Rejected},
        Case{"NaNInFirst", [] { Mesh m = Floor(); auto v = m.vertices(); v[5].z = kNaN; m.SetVertices(v); return m; },
             [] { return Prism(Disc({0, 0}, 2)); }, {}, {}, Outcome::Rejected},
        Case{"NaNPlacement", Floor, [] { return Prism(Disc({0, 0}, 2)); }, {}, At({kNaN, 0, 0}), Outcome::Rejected},
        Case{"ZeroRotation", Floor, [] { return Prism(Disc({0, 0}, 2)); }, {}, Rotated(Quat(0, 0, 0, 0)),
             Outcome::Rejected},
        Case{"HugeCoordinates", Floor, [] { return CutterWith([](auto& v) { v[0].x = 1e30f; }); }, {}, {},
             Outcome::Rejected},
        Case{"HugeScale", Floor, [] { return Prism(Disc({0, 0}, 2)); }, {}, Scaled({1e9f, 1, 1}),
             Outcome::Rejected},
        Case{"SelfCrossingLoop", Floor, [] { return Prism({{-2, -2}, {2, 2}, {2, -2}, {-2, 2}}); }, {}, {},
             Outcome::Rejected},
        Case{"OutlineCrossesItself", Floor, OverlappingBoxes, {}, {}, Outcome::Rejected},
        Case{"OpenCutter", Floor, OpenBox, {}, {}, Outcome::Rejected},
        Case{"IndicesPastVertices", Floor, BadIndices, {}, {}, Outcome::Rejected}),
    [](const auto& info) { return info.param.name; });

TEST(CsgDegenerateLog, Difference_LogsWhyItRejects) {
  auto sink = std::make_shared<MemorySink>();
  Debug::AddSink(sink);
  CsgResult r = Csg::Difference(Floor(), {}, OpenBox(), {});
  // The sink list outlives this test, so the sink comes off before the checks; the local pointer
  // keeps its lines readable.
  Debug::RemoveSink(sink);
  EXPECT_FALSE(r.ok);
  // 'Box' is the name that the Box builder gives its mesh, and OpenBox keeps it.
  EXPECT_TRUE(sink->Contains("cutter mesh 'Box' is not closed")) << (sink->lines.empty() ? "" : sink->lines[0]);
}

}  // namespace
