// A split sent as bytes to a worker of its own comes back as exactly what it gives here, and
// broken bytes are refused whole.
#include "cutting/mesh_builders.hpp"
#include "cutting/split_wire.hpp"

#include <gtest/gtest.h>

#include <cstring>

using namespace Cutting;

namespace {
// A 10 x 10 floor of 2 x 2 cells, placed as a level places its plate.
FloorCopy GridFloor() {
  std::vector<Vec3> v;
  std::vector<int> t;
  constexpr int n = 5;
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) v.emplace_back(-5.0f + 2.0f * x, 0, -5.0f + 2.0f * z);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const int i = z * (n + 1) + x;
      for (int k : {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2}) t.push_back(k);
    }
  FloorCopy floor;
  floor.mesh.SetVertices(std::move(v));
  floor.mesh.SetTriangles(std::move(t));
  floor.mesh.RecalculateNormals();
  floor.mesh.RecalculateBounds();
  return floor;
}

std::vector<Vec3> Square(float x, float z, float side) {
  return {{x, 0.05f, z}, {x + side, 0.05f, z}, {x + side, 0.05f, z + side}, {x, 0.05f, z + side}};
}

SplitRequest RequestFor(const FloorCopy& floor, std::vector<Vec3> loop, std::uint64_t startsFrom = 0) {
  std::shared_ptr<Mesh> cutter = Utils::MakeMesh(loop);
  return {startsFrom, startsFrom ? FloorCopy{} : floor, *cutter, Placement{}, loop};
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_TRUE(SameBits(a.vertices(), b.vertices()));
  EXPECT_EQ(a.triangles(), b.triangles());
  EXPECT_TRUE(SameBits(a.uv(), b.uv()));
  EXPECT_TRUE(SameBits(a.normals(), b.normals()));
  EXPECT_TRUE(SameBits(a.tangents(), b.tangents()));
  EXPECT_TRUE(SameBits(std::vector<Vec3>{a.bounds().center, a.bounds().extents},
                       std::vector<Vec3>{b.bounds().center, b.bounds().extents}));
}

void ExpectSameMeasure(const Measure& a, const Measure& b) {
  EXPECT_EQ(a.ok, b.ok);
  ASSERT_TRUE(a.newMesh && b.newMesh && a.piece && b.piece);
  ExpectSameMesh(*a.newMesh, *b.newMesh);
  ExpectSameMesh(*a.piece, *b.piece);
  EXPECT_TRUE(SameBits(a.outline, b.outline));
  EXPECT_TRUE(SameBits(std::vector<float>{a.pieceArea, a.area0, a.area1, a.deltaArea},
                       std::vector<float>{b.pieceArea, b.area0, b.area1, b.deltaArea}));
  EXPECT_EQ(a.log, b.log);
}
}  // namespace

// Each job on the runner against the same split here, a chained one starting from the floor
// the job before left: through the bytes, the same meshes, outline, areas and log lines.
TEST(SplitWire, AnswersDecodeToWhatTheSplitGivesHere) {
  struct Case {
    const char* name;
    std::vector<Vec3> loop;
    bool chained, accepted;
  } cases[] = {
      {"inside the floor", Square(-3.3f, -2.7f, 4), false, true},
      {"over the edge", Square(3, 3, 4), false, true},
      {"beside the floor: nothing to cut", Square(20, 20, 2), false, false},
      {"overlapping the first, from the floor it left", Square(-1.9f, -2.2f, 3), true, true},
      {"a triangle, after the dropped one", {{-4, 0.05f, 4}, {-1, 0.05f, 1}, {-4.5f, 0.05f, 0.5f}}, true, true},
  };
  SplitRunner runner;
  FloorCopy here = GridFloor();
  std::uint64_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FloorCopy start = c.chained ? here : GridFloor();
    const SplitRequest request = RequestFor(start, c.loop, c.chained ? id : 0);
    const std::string answer = runner.Run(++id, EncodeSplitRequest(request));
    std::optional<Measure> remote = DecodeMeasure(answer);
    ASSERT_TRUE(remote) << answer.size() << " bytes";
    const Measure local = MeasureCut(start, request.cutter, request.cutterAt, request.loop);
    EXPECT_EQ(local.Accepted(), c.accepted);
    ExpectSameMeasure(*remote, local);
    here = FloorLeft(start, local);
  }
}

// Every cut short, a wrong tag, a triangle naming no vertex, a chain onto a job the runner
// never ran: nothing decodes, and the runner answers with nothing rather than a guess.
TEST(SplitWire, BrokenBytesAreRefusedWhole) {
  const std::string request = EncodeSplitRequest(RequestFor(GridFloor(), Square(-3, -3, 4)));
  SplitRunner runner;
  const std::string answer = runner.Run(1, request);
  ASSERT_TRUE(DecodeSplitRequest(request));
  ASSERT_TRUE(DecodeMeasure(answer));
  for (std::size_t n = 0; n < request.size(); ++n) ASSERT_FALSE(DecodeSplitRequest(request.substr(0, n))) << n;
  for (std::size_t n = 0; n < answer.size(); ++n) ASSERT_FALSE(DecodeMeasure(answer.substr(0, n))) << n;
  EXPECT_FALSE(DecodeSplitRequest(request + "x")) << "bytes after the end";
  EXPECT_FALSE(DecodeMeasure(request)) << "a request is no answer";
  EXPECT_FALSE(DecodeSplitRequest(answer)) << "nor the other way round";

  SplitRequest bad = RequestFor(GridFloor(), Square(-3, -3, 4));
  std::vector<int> t = bad.floor.mesh.triangles();
  t.back() = 1000;
  Mesh raw;  // SetTriangles drops such triangles: write them in a mesh without vertices
  raw.SetTriangles(t);
  raw.SetVertices(bad.floor.mesh.vertices());
  bad.floor.mesh = raw;
  EXPECT_FALSE(DecodeSplitRequest(EncodeSplitRequest(bad)));

  EXPECT_EQ(runner.Run(2, EncodeSplitRequest(RequestFor({}, Square(-3, -3, 4), 99))), "") << "an unknown floor";
  EXPECT_EQ(runner.Run(3, "PSQ1 and then junk"), "");
  std::optional<Measure> chained = DecodeMeasure(runner.Run(4, EncodeSplitRequest(RequestFor({}, Square(-3, -3, 4), 1))));
  ASSERT_TRUE(chained) << "the runner goes on after junk";
  EXPECT_TRUE(chained->ok);
  EXPECT_TRUE(chained->NoFloor()) << "the same square again, from the floor the first job left";
}

// The runner keeps only the latest floors; a chain onto a job that far back is refused.
TEST(SplitWire, TheRunnerKeepsTheLatestFloorsOnly) {
  SplitRunner runner;
  const std::string request = EncodeSplitRequest(RequestFor(GridFloor(), Square(20, 20, 1)));
  for (std::uint64_t id = 1; id <= SplitRunner::kKept + 1; ++id) ASSERT_NE(runner.Run(id, request), "");
  EXPECT_EQ(runner.Run(100, EncodeSplitRequest(RequestFor({}, Square(20, 20, 1), 1))), "");
  EXPECT_NE(runner.Run(101, EncodeSplitRequest(RequestFor({}, Square(20, 20, 1), 2))), "");
}
