#include "arena_fixture.hpp"
#include "cutting/cut_coroutine.hpp"
#include "cutting/cut_hole.hpp"
#include "cutting/split_wire.hpp"
#include "geometry/areas.hpp"
#include "lines/cut_line.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/random.hpp"
#include "platform/haptics/haptics.hpp"
#include "platform/jobs/remote_worker.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/shatter/shatter.hpp"
#include "platform/time/clock.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <tuple>

namespace {
constexpr int kFps = 30;
// From a cut's start to the step its split lands in.
constexpr int kLand = 1 + Cutting::kSplitSteps;

// Corners run from the low x, low z one around to the high z side, all at height 0.05. Square(-6,
// -6, 4) spans -6 to -2 on both axes, so its area is 16 and its centre (-4, -4), where the tests
// aim their rays.
Loop Square(float x, float z, float side) {
  return {{x, 0.05f, z}, {x + side, 0.05f, z}, {x + side, 0.05f, z + side}, {x, 0.05f, z + side}};
}

// Degrees from a to b about y, in (-180, 180].
float Turn(float a, float b) {
  // Adding 540 keeps the value positive for angles in [0, 360), since fmod takes the sign of its
  // first argument. From 350 to 10 gives 200, then 20. From 0 to 180 gives 720, which wraps to 0
  // and then -180, and the next line turns that into 180.
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return d == -180.0f ? 180.0f : d;
}

class CutTest : public ArenaTest {
 protected:
  // The order matters: the level must exist before its rivals can be removed, and a further frame
  // lets the removals and the move take effect. The sink goes in last, so lines logged while the
  // level was set up cannot satisfy or spoil a later check.
  void SetUp() override {
    Run(2);  // the level is generated: the plate carries scale 3
    for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
    // This spot is on the plate but outside most of the loops used below, so the player is not on
    // a piece unless a test puts it there.
    player().transform().SetPosition({10, 0.26f, 10});
    // The player stands still through these cuts: no disc of its own in between.
    player().stayMax = std::numeric_limits<int>::max();
    Run(1);
    sink = std::make_shared<MemorySink>();
    Debug::AddSink(sink);
  }
  // The sink is registered with Debug itself and not with this fixture's engine, so it has to be
  // taken out again or it would go on collecting in later tests.
  void TearDown() override { Debug::RemoveSink(sink); }

  GameObject& Floor() { return *manager().plane; }
  std::shared_ptr<Mesh> FloorMesh() { return Floor().GetComponent<MeshFilter>()->mesh; }
  // Multiplying by the scale makes the figure comparable across a cut. Before the first one the
  // mesh measures 100 at scale 3, giving 900; afterwards the mesh is in world size at scale 1. The
  // height scale is left out because the plate is flat.
  float FloorArea() {
    const Vec3& s = Floor().transform().localScale();
    return Utils::CalculateSurfaceArea(*FloorMesh()) * s.x * s.z;
  }
  GameObject* Find(const char* name) { return engine.scene().Find(name); }
  int Count(const char* name) {
    int n = 0;
    for (GameObject* go : engine.scene().objects())
      if (go->name == name) ++n;
    return n;
  }
  // The whole line must match. Lines that carry figures are searched by prefix in the tests that
  // need them.
  bool Logged(const std::string& line) const {
    for (const auto& l : sink->lines)
      if (l == line) return true;
    return false;
  }
  // This is the centre of Square(-6, -6, 4). Call it before the cut, so that the character is
  // already standing there when the piece replaces the floor.
  void StandOnThePieceSpot() {
    player().transform().SetPosition({-4, 0.26f, -4});
    Run(2);
  }

  std::shared_ptr<MemorySink> sink;
};
}  // namespace

// A trail that passes just off the floor's corners is cut along them; the outline drawn
// around the hole follows the cut, not the trail, so it encloses what was taken away.
TEST_F(CutTest, HoleOutlineFollowsTheSnappedCut) {
  const Loop loop = Square(-7.56f, -7.54f, 4);
  const float before = FloorArea();
  player().CutMesh(loop);
  Run(kLand);
  const float removed = before - FloorArea();
  GameObject* outline = Find("HoleLine");
  ASSERT_NE(outline, nullptr);
  const std::vector<Vec3>& drawn = outline->GetComponent<LineRenderer>()->positions();
  EXPECT_GT(std::abs(std::abs(Utils::CalculateArea(loop)) - removed), 0.05f) << "the trail itself is off the cut";
  EXPECT_NEAR(std::abs(Utils::CalculateArea(drawn)), removed, 1e-3f);
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), Vec3(-7.5f, 0.05f, -7.5f)), drawn.end()) << "the corner it snapped onto";
  for (const Vec3& p : drawn) EXPECT_EQ(p.y, loop.front().y) << "at the trail's height";
}

TEST_F(CutTest, AcceptedCutOpensTheFloorAndPutsThePieceInTheOpening) {
  const Loop loop = Square(-6, -6, 4);
  const float before = FloorArea();
  ASSERT_NEAR(before, 900, 0.01f);
  player().CutMesh(loop);
  EXPECT_EQ(player().cutsRequested, 1);
  Run(kLand - 1);
  EXPECT_NE(Find("CutObject"), nullptr);
  EXPECT_EQ(Floor().transform().localScale(), Vec3(3)) << "the floor stays until the split lands";
  EXPECT_EQ(Find("PlaneObject"), nullptr);
  Run(1);

  EXPECT_NEAR(FloorArea(), before - 16, 0.1f);
  EXPECT_EQ(Floor().transform().localScale(), Vec3(1));
  EXPECT_EQ(Floor().GetComponent<MeshCollider>()->sharedMesh(), FloorMesh()) << "collision rebuilt from the new mesh";

  GameObject* piece = Find("PlaneObject");
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->layer, Layers::NameToLayer("Hole"));
  auto* renderer = piece->GetComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_NE(renderer->materialPtr(), manager().whiteMat) << "its own copy, to flash";
  EXPECT_NEAR(Utils::CalculateSurfaceArea(*piece->GetComponent<MeshFilter>()->mesh), 16, 1e-4);
  ASSERT_NE(piece->GetComponent<MeshCollider>(), nullptr);
  auto* shatter = piece->GetComponent<Shatter>();
  ASSERT_NE(shatter, nullptr);
  EXPECT_TRUE(shatter->preCalculate);
  EXPECT_EQ(shatter->countX, 4);
  EXPECT_EQ(shatter->countZ, 4);

  RaycastHit hit;
  EXPECT_FALSE(engine.physics().Raycast({-4, 5, -4}, Vectors::down, 1000, hit, "Board")) << "the opening";
  ASSERT_TRUE(engine.physics().Raycast({-4, 5, -4}, Vectors::down, 1000, hit, "Hole"));
  EXPECT_EQ(hit.gameObject, piece);
  EXPECT_TRUE(engine.physics().Raycast({4, 5, 4}, Vectors::down, 1000, hit, "Board")) << "the rest of the plate";

  GameObject* outline = Find("HoleLine");
  ASSERT_NE(outline, nullptr);
  EXPECT_TRUE(outline->GetComponent<CutLine>()->visual);
  EXPECT_TRUE(outline->GetComponent<CutLine>()->attached()) << "it never decays";
  EXPECT_TRUE(outline->GetComponent<LineRenderer>()->loop);
  // The cut as made: the floor's edges meet this loop only at its corners (the plate's
  // diagonal runs through two of them).
  EXPECT_EQ(outline->GetComponent<LineRenderer>()->positions(), loop);

  GameObject* cutter = Find("CutObject");
  ASSERT_NE(cutter, nullptr);
  EXPECT_FALSE(cutter->GetComponent<MeshRenderer>()->enabled);
  EXPECT_EQ(cutter->GetComponent<MeshRenderer>()->sharedMaterial, Floor().GetComponent<CutHole>()->blueMat);
  EXPECT_FALSE(Logged("Mesh bug detected"));
}

// A strip of 9 x 1 breaks into nine splinters of about a square unit, one after the other
// along its length, whichever way it lies; not into nine slivers along its whole length.
TEST_F(CutTest, ALongThinPieceSplintersAlongItsLongSide) {
  struct Case {
    const char* name;
    Loop loop;
    int countX, countZ;
  } cases[] = {
      {"along x", {{-12, 0.05f, -6}, {-3, 0.05f, -6}, {-3, 0.05f, -5}, {-12, 0.05f, -5}}, 9, 1},
      {"along z", {{5, 0.05f, -12}, {6, 0.05f, -12}, {6, 0.05f, -3}, {5, 0.05f, -3}}, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player().CutMesh(c.loop);
    Run(kLand);
    GameObject* piece = Find("PlaneObject");
    ASSERT_NE(piece, nullptr);
    auto* shatter = piece->GetComponent<Shatter>();
    ASSERT_NE(shatter, nullptr);
    EXPECT_EQ(shatter->countX, c.countX);
    EXPECT_EQ(shatter->countZ, c.countZ);
    engine.scene().Destroy(*piece);
    Run(1);
  }
}

TEST_F(CutTest, PieceFlashesAndShakesThenShattersAfterSevenSecondsAndSplintersGoThreeSecondsLater) {
  engine.physics().SetGravity(Vec3(0));  // splinters stay in view instead of reaching the water
  player().CutMesh(Square(-6, -6, 4));
  Run(kLand);
  GameObject* piece = Find("PlaneObject");
  ASSERT_NE(piece, nullptr);
  auto* shatter = piece->GetComponent<Shatter>();
  Material& mat = piece->GetComponent<MeshRenderer>()->material();

  Run(kFps);  // one flash interval: at the flash colour
  EXPECT_NEAR(mat.color.r, 1, 0.02f);
  EXPECT_LT(mat.color.g, 0.1f);
  EXPECT_NE(piece->transform().position(), Vec3(0)) << "shaking";
  EXPECT_EQ(piece->transform().position().y, 0) << "in x and z only";
  Run(kFps);  // and back to white
  EXPECT_GT(mat.color.g, 0.9f);

  Run(5 * kFps - 4);  // just short of 7 s
  EXPECT_FALSE(shatter->broken());
  EXPECT_NE(Find("CutObject"), nullptr);
  Run(6);
  EXPECT_TRUE(shatter->broken());
  EXPECT_EQ(piece->GetComponent<MeshCollider>(), nullptr);
  int splinters = Count("Splinter");
  EXPECT_GT(splinters, 4);
  EXPECT_EQ(Find("CutObject"), nullptr) << "the routine has ended";
  EXPECT_NE(Find("PlaneObject"), nullptr) << "the emptied piece stays";

  Run(3 * kFps - 4);
  EXPECT_EQ(Count("Splinter"), splinters);
  Run(6);
  EXPECT_EQ(Count("Splinter"), 0);
  EXPECT_NE(Find("HoleLine"), nullptr) << "the outline lasts for the level";
}

struct RejectedCase {
  const char* name;
  Loop loop;
  const char* line;
};
void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.name; }

class RejectedCutTest : public CutTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedCutTest, LeavesTheFloorSaysWhyAndStillRemovesTheCutter) {
  auto mesh = FloorMesh();
  player().CutMesh(GetParam().loop);
  Run(kLand);
  EXPECT_EQ(FloorMesh(), mesh);
  EXPECT_EQ(Floor().transform().localScale(), Vec3(3));
  EXPECT_EQ(Find("PlaneObject"), nullptr);
  EXPECT_EQ(Find("HoleLine"), nullptr);
  EXPECT_EQ(Find("CutObject"), nullptr);
  EXPECT_TRUE(Logged(GetParam().line));
  EXPECT_FALSE(Logged("Mesh bug detected")) << "none of these is a failure of the boolean";
}

// The loops fail for different reasons and each must log its own line. The first is a proper
// square, but it starts at 20 and the plate ends at 15; the two after it have points on the plate
// but no area.
INSTANTIATE_TEST_SUITE_P(
    Cut, RejectedCutTest,
    ::testing::Values(
        RejectedCase{"WhollyOffThePlate", Square(20, 20, 4), "Cut dropped: no floor inside the loop"},
        RejectedCase{"TwoPoints", {{-6, 0.05f, -6}, {-2, 0.05f, -2}}, "Cut dropped: the loop encloses nothing"},
        RejectedCase{"OneRepeatedPoint", {{-6, 0.05f, -6}, {-6, 0.05f, -6}, {-6, 0.05f, -6}},
                     "Cut dropped: the loop encloses nothing"},
        RejectedCase{"NotANumber",
                     {{-6, 0.05f, -6}, {NAN, 0.05f, -6}, {-2, 0.05f, -2}, {-6, 0.05f, -2}},
                     "Cut dropped: the loop has points that are not numbers"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTest, AreasThatDoNotAddUpAreAMeshBug) {
  // A floor the flat split cannot take (one corner raised a little, still within what the
  // clean-up keeps) goes through the general boolean, whose piece is the whole loop: half of
  // this loop is off the plate, so the areas cannot agree.
  auto bent = std::make_shared<Mesh>(*FloorMesh());
  std::vector<Vec3> v = bent->vertices();
  v[0].y += 0.02f;
  bent->SetVertices(v);
  Floor().GetComponent<MeshFilter>()->mesh = bent;
  player().CutMesh(Square(13, -2, 4));
  Run(kLand);
  EXPECT_EQ(FloorMesh(), bent);
  EXPECT_EQ(Find("PlaneObject"), nullptr);
  auto at = std::find(sink->lines.begin(), sink->lines.end(), "Mesh bug detected");
  ASSERT_NE(at, sink->lines.end());
  ASSERT_NE(at + 1, sink->lines.end());
  EXPECT_EQ((at + 1)->rfind("plane=16, area0=900", 0), 0u) << *(at + 1);
}

TEST_F(CutTest, LoopsThatAreNotSimpleCutTheirLargestSimplePart) {
  struct Case {
    const char* name;
    Loop loop;
    float removed;
  } cases[] = {
      // A 4 x 4 square with a doubled corner, and with its first point repeated at the end.
      {"doubled corner", {{-6, 0.05f, -6}, {-2, 0.05f, -6}, {-2, 0.05f, -6}, {-2, 0.05f, -2}, {-6, 0.05f, -2}}, 16},
      {"closed on itself", {{-6, 0.05f, -6}, {-2, 0.05f, -6}, {-2, 0.05f, -2}, {-6, 0.05f, -2}, {-6, 0.05f, -6}}, 16},
      // A bow tie: two triangles of 4 meeting at (-4, -4); one of them is cut.
      {"crossing itself", {{-6, 0.05f, -6}, {-2, 0.05f, -2}, {-2, 0.05f, -6}, {-6, 0.05f, -2}}, 4},
      // A figure of eight touching itself at a corner: the bigger lobe (4 x 4) goes.
      {"touching itself",
       {{0, 0.05f, 0}, {4, 0.05f, 0}, {4, 0.05f, 4}, {0, 0.05f, 4}, {0, 0.05f, 0}, {-2, 0.05f, 0}, {-2, 0.05f, -2},
        {0, 0.05f, -2}},
       16},
  };
  float dx = -8;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loop loop = c.loop;
    for (Vec3& p : loop) p.x += dx;  // each case on floor of its own
    dx += 6;
    const float before = FloorArea();
    player().CutMesh(loop);
    Run(kLand);
    EXPECT_NEAR(before - FloorArea(), c.removed, 0.01f);
    EXPECT_FALSE(Logged("Mesh bug detected"));
  }
}

TEST_F(CutTest, LoopOverAnOldHoleCutsTheFloorItStillHolds) {
  player().CutMesh(Square(-6, -6, 4));
  Run(kLand);
  const float before = FloorArea();
  // Overlaps the first hole by 2 x 4: only the other 2 x 4 is still floor.
  player().CutMesh(Square(-4, -6, 4));
  Run(kLand);
  EXPECT_NEAR(before - FloorArea(), 8, 0.01f);
  EXPECT_EQ(Count("PlaneObject"), 2);
  EXPECT_FALSE(Logged("Mesh bug detected"));
  GameObject* second = nullptr;
  for (GameObject* go : engine.scene().objects())
    if (go->name == "PlaneObject") second = go;
  EXPECT_NEAR(Utils::CalculateSurfaceArea(*second->GetComponent<MeshFilter>()->mesh), 8, 0.01f) << "the piece is that part";
}

TEST_F(CutTest, CutsInOneFrameAllLandAndADuplicateRemovesNothing) {
  const float before = FloorArea();
  player().CutMesh(Square(-6, -6, 4));
  player().CutMesh(Square(2, 2, 4));
  player().CutMesh(Square(2, 2, 4));  // the same loop again, as a repeated crossing gives it
  Run(kLand);
  EXPECT_NEAR(before - FloorArea(), 32, 0.01f) << "both holes, neither refilled";
  RaycastHit hit;
  EXPECT_FALSE(engine.physics().Raycast({-4, 5, -4}, Vectors::down, 1000, hit, "Board"));
  EXPECT_FALSE(engine.physics().Raycast({4, 5, 4}, Vectors::down, 1000, hit, "Board"));
  EXPECT_EQ(Count("PlaneObject"), 2) << "the duplicate makes no piece";
  EXPECT_TRUE(Logged("Cut dropped: no floor inside the loop"));
  EXPECT_FALSE(Logged("Mesh bug detected"));
}

// Cuts whose splits are on the worker at once: each starts from the floor as the one before
// leaves it, whether posted in the same step or a step later, and whether the one before
// lands or is dropped. None puts back what another took away.
TEST_F(CutTest, CutsInFlightTogetherEachStartFromTheFloorTheOneBeforeLeaves) {
  struct Case {
    const char* name;
    std::vector<Loop> loops;  // one posted per step
    float removed;
    int pieces;
  } cases[] = {
      {"overlapping, a step apart", {Square(-6, -6, 4), Square(-4, -6, 4)}, 24, 2},
      {"a dropped one between", {Square(-6, -6, 4), Square(40, 40, 4), Square(-4, -6, 4)}, 24, 2},
      {"three in a row", {Square(-6, -6, 2), Square(-5, -6, 2), Square(-4, -6, 2)}, 8, 3},
  };
  float dx = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float before = FloorArea();
    const int piecesBefore = Count("PlaneObject");
    const std::uint64_t taken = engine.jobs().waitStats().results;
    for (const Loop& loop : c.loops) {
      Loop moved = loop;
      for (Vec3& p : moved)
        if (std::abs(p.x) < 20) p.x += dx;  // each case on floor of its own
      player().CutMesh(moved);
      Run(1);
    }
    Run(kLand);
    EXPECT_NEAR(before - FloorArea(), c.removed, 0.01f);
    EXPECT_EQ(Count("PlaneObject") - piecesBefore, c.pieces);
    EXPECT_EQ(engine.jobs().waitStats().results - taken, c.loops.size()) << "a cut was measured again";
    EXPECT_FALSE(Logged("Mesh bug detected"));
    dx += 8;
  }
}

// Something other than a cut changes the floor while a split is on the worker (here the
// floor is swapped for one with a hole already in it): the cut is measured again on the floor
// as it is, and the hole stays.
TEST_F(CutTest, AFloorChangedWhileTheSplitIsOnTheWorkerIsCutAsItIsNow) {
  player().CutMesh(Square(2, 2, 4));
  Run(kLand);
  const std::shared_ptr<Mesh> holed = FloorMesh();
  const float holedArea = FloorArea();
  auto whole = std::make_shared<Mesh>(*holed);
  std::vector<Vec3> v = {{-15, 0, -15}, {-15, 0, 15}, {15, 0, 15}, {15, 0, -15}};
  whole->SetTriangles({});
  whole->SetVertices(v);
  whole->SetTriangles({0, 1, 2, 0, 2, 3});
  whole->RecalculateNormals();
  whole->RecalculateBounds();
  Floor().GetComponent<MeshFilter>()->mesh = whole;
  ASSERT_NEAR(FloorArea(), 900, 0.01f);

  player().CutMesh(Square(-6, -6, 4));
  Run(2);  // its split is on the worker, made from the whole floor
  Floor().GetComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(*holed);
  const std::uint64_t taken = engine.jobs().waitStats().results;
  Run(kLand - 2);
  EXPECT_NEAR(FloorArea(), holedArea - 16, 0.01f) << "the first hole was put back";
  EXPECT_EQ(engine.jobs().waitStats().results - taken, 2u) << "its own split and the one made again";
  EXPECT_FALSE(Logged("Mesh bug detected"));
}

namespace {
// A worker outside the program, here in the test's own process: it answers at once, or
// loses every `dropEvery`-th answer, as a late or failed worker would.
class LoopbackWorker : public RemoteWorker {
 public:
  explicit LoopbackWorker(int dropEvery) : dropEvery_(dropEvery) {}

 protected:
  std::uint64_t DoSend(std::string_view request) override {
    const std::uint64_t id = ++sent_;
    std::string answer = runner_.Run(id, request);
    if (dropEvery_ == 0 || id % static_cast<std::uint64_t>(dropEvery_) != 0) answers_[id] = std::move(answer);
    return id;
  }
  std::optional<std::string> DoTake(std::uint64_t id, double& waited) override {
    waited = 0;
    auto it = answers_.find(id);
    if (it == answers_.end()) return std::nullopt;
    std::string answer = std::move(it->second);
    answers_.erase(it);
    return answer;
  }

 private:
  int dropEvery_;
  std::uint64_t sent_ = 0;
  Cutting::SplitRunner runner_;
  std::map<std::uint64_t, std::string> answers_;
};

// The cutting arena of CutTest, in an engine configured by the caller.
struct QuietCutArena : ArenaTest {
  explicit QuietCutArena(const EngineConfig& config) : ArenaTest(1, config) {
    Run(2);
    for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
    player().transform().SetPosition({10, 0.26f, 10});
    player().stayMax = std::numeric_limits<int>::max();
    Run(1);
  }
  void TestBody() override {}
  const Mesh& FloorMesh() { return *manager().plane->GetComponent<MeshFilter>()->mesh; }
  using ArenaTest::engine;
  using ArenaTest::player;
  using ArenaTest::Run;
};
}  // namespace

// Without a thread the splits go to a worker outside the program as bytes: cuts in flight
// together, chained, a dropped one between, and answers lost on the way (worked out here
// instead) leave the floor bit for bit as the queue's own splits do.
TEST(RemoteSplits, LeaveTheFloorAsTheQueuesOwnSplitsDo) {
  const std::vector<Loop> loops = {Square(-6, -6, 4), Square(-4, -6, 4), Square(40, 40, 4), Square(-4.5f, -3, 2),
                                   Square(2, 2, 3),   Square(3, 1, 3),   Square(-7.56f, 5, 2.5f)};
  auto play = [&](QuietCutArena& arena) {
    for (std::size_t i = 0; i < loops.size(); ++i) {
      arena.player().CutMesh(loops[i]);
      arena.Run(i % 3 == 2 ? kLand : 1);  // some in flight together, some alone
    }
    arena.Run(kLand);
  };
  QuietCutArena own({});  // the queue's own thread (inline where the build has none)
  ASSERT_EQ(own.engine.jobs().remote(), nullptr);
  const std::vector<int> whole = own.FloorMesh().triangles();
  play(own);
  const Mesh& expected = own.FloorMesh();
  ASSERT_NE(expected.triangles(), whole) << "the cuts took floor";

  for (int dropEvery : {0, 2}) {
    SCOPED_TRACE(dropEvery ? "every second answer lost" : "every answer there");
    EngineConfig config;
    config.jobs = JobQueue::Mode::Inline;
    QuietCutArena remote(config);
    remote.engine.jobs().SetRemote(std::make_unique<LoopbackWorker>(dropEvery));
    const RemoteWorker& worker = *remote.engine.jobs().remote();
    play(remote);
    const Mesh& got = remote.FloorMesh();
    EXPECT_EQ(got.triangles(), expected.triangles());
    ASSERT_EQ(got.vertices().size(), expected.vertices().size());
    EXPECT_EQ(std::memcmp(got.vertices().data(), expected.vertices().data(), got.vertices().size() * sizeof(Vec3)), 0);
    EXPECT_EQ(worker.stats().sent, loops.size());
    EXPECT_EQ(worker.stats().ready + worker.stats().missing, loops.size());
    EXPECT_EQ(worker.stats().missing, dropEvery ? loops.size() / 2 : 0u);
    EXPECT_EQ(worker.stats().unsent, 0u);
  }
}

// The warm-up is a split of a floor of its own: with it or without it, the same log, the same
// random numbers and the same scene.
TEST(CutWarmUp, TouchesNothingOfTheGames) {
  for (JobQueue::Mode mode : {JobQueue::Mode::Worker, JobQueue::Mode::Inline}) {
    SCOPED_TRACE(mode == JobQueue::Mode::Worker ? "worker" : "inline");
    EngineConfig config;
    config.jobs = mode;
    Engine engine(config);
    auto sink = std::make_shared<MemorySink>();
    Debug::AddSink(sink);
    engine.scene().CreateObject("Floor").AddComponent<CutHole>();  // its Awake warms up
    const std::uint64_t posted = engine.jobs().submitted();
    Cutting::WarmUp();
    engine.jobs().Post<int>([] { return 0; }).Get();  // after both warm-ups
    Debug::RemoveSink(sink);
    EXPECT_EQ(posted, 1u);
    EXPECT_EQ(engine.jobs().submitted(), 3u);
    EXPECT_TRUE(sink->lines.empty()) << sink->lines.front();
    EXPECT_EQ(engine.scene().objects().size(), 1u);
    // Nothing drawn from the generator since the engine seeded it.
    const float next = Random::Value();
    Random::InitState(config.seed);
    EXPECT_EQ(Random::Value(), next);
  }
}

TEST_F(CutTest, PieceBreaksAfterItsCutterHasFallen) {
  GameObject& rival = engine.scene().Instantiate(*manager().NPCPrefab, {10, 0.5f, -10}, Rotation::identity);
  Run(1);
  rival.GetComponent<ControlMove>()->CutMesh(Square(-6, -6, 4));
  Run(kLand);
  GameObject* piece = Find("PlaneObject");
  ASSERT_NE(piece, nullptr);
  engine.scene().Destroy(rival);  // into the water while its piece flashes
  Run(8 * kFps);
  EXPECT_TRUE(piece->GetComponent<Shatter>()->broken());
  EXPECT_EQ(Find("CutObject"), nullptr);
}

TEST_F(CutTest, CallbackHearsTheVerdictDuringTheCheckBeforeTheFloorChanges) {
  struct Case {
    const char* name;
    Loop loop;
    bool accepted;
  } cases[] = {{"off the plate", Square(20, 20, 4), false}, {"on the plate", Square(-6, -6, 4), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = FloorMesh();
    int calls = 0;
    bool verdict = !c.accepted;
    bool floorUntouched = false;
    player().StartCoroutine(player().CutCoroutine(c.loop, [&](bool ok) {
      ++calls;
      verdict = ok;
      floorUntouched = FloorMesh() == mesh;
    }));
    Run(kLand + 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(verdict, c.accepted);
    EXPECT_TRUE(floorUntouched);
    EXPECT_EQ(FloorMesh() != mesh, c.accepted);
  }
}

TEST_F(CutTest, RoutineStoppedWithItsCharacterBeforeTheCheckNeitherCutsNorCallsBack) {
  auto mesh = FloorMesh();
  int calls = 0;
  player().StartCoroutine(player().CutCoroutine(Square(-6, -6, 4), [&](bool) { ++calls; }));
  engine.scene().DestroyImmediate(player().gameObject());
  Run(kLand + 1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(FloorMesh(), mesh);
  EXPECT_EQ(Find("CutObject"), nullptr);
}

TEST_F(CutTest, DebugOneKeepsTheInvisibleCutter) {
  player().debug = {1};
  player().CutMesh(Square(12, 12, 8));
  Run(5);
  GameObject* cutter = Find("CutObject");
  ASSERT_NE(cutter, nullptr);
  EXPECT_FALSE(cutter->GetComponent<MeshRenderer>()->enabled);
}

TEST_F(CutTest, SecondCutMeasuresTheUnscaledFloor) {
  player().CutMesh(Square(-6, -6, 4));
  Run(kLand);
  const float after = FloorArea();
  player().CutMesh(Square(2, 2, 3));
  Run(kLand);
  EXPECT_NEAR(FloorArea(), after - 9, 0.1f);
  EXPECT_EQ(Count("PlaneObject"), 2);
  EXPECT_FALSE(Logged("Mesh bug detected"));
}

TEST_F(CutTest, RiderLeftOnThePieceWithoutAPushFallsWhenItShatters) {
  StandOnThePieceSpot();
  // The rider is destroyed during this test, so it is followed through a Ref that turns false
  // then, not through player().
  Ref<GameObject> rider = &player().gameObject();
  player().CutMesh(Square(-6, -6, 4));
  Run(6 * kFps);
  ASSERT_TRUE(rider.get());
  EXPECT_GT(rider->transform().position().y, 0) << "the piece holds it until the break";
  float last = 0;
  for (int i = 0; i < kFps + 2 * kFps && rider; ++i) {
    // The height is read before each frame, so after the loop it is the last one seen while the
    // rider still existed. Anything above -5 fits removal by the water and rules out a long fall.
    last = rider->transform().position().y;
    Run(1);
  }
  EXPECT_FALSE(rider) << "it fell through the opening";
  EXPECT_GT(last, -5) << "and the water at y = -2.5 took it, not the fall limit at y = -50";
}

struct PushCase {
  const char* name;
  float vertical, horizontal;
  bool jumps;
};
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class EdgeJumpTest : public CutTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(EdgeJumpTest, OnlyAPushUpOrRightTurnsTheRiderOffThePiece) {
  StandOnThePieceSpot();
  player().CutMesh(Square(-6, -6, 4));
  Run(kLand + kFps);  // the rider settles onto the piece, a little above the old floor
  GameObject* piece = Find("PlaneObject");
  ASSERT_NE(piece, nullptr);
  const float yaw0 = player().transform().eulerAngles().y;
  engine.input().SetStick({.horizontal = GetParam().horizontal, .vertical = GetParam().vertical});
  player().TriggerEdgeJump(*piece);
  EXPECT_EQ(player().enableMove, !GetParam().jumps);
  EXPECT_EQ(player().ctrl->enabled, !GetParam().jumps);
  if (!GetParam().jumps) return;
  player().stayCount = 60;  // still frames on the piece before the push

  Run(10);  // the turn away takes 0.25 s
  EXPECT_NEAR(Turn(yaw0, player().transform().eulerAngles().y), 180, 0.5f);
  EXPECT_TRUE(player().anim->GetTrigger("EdgeJump"));
  player().TriggerEdgeJump(*piece);  // already jumping: ignored
  Run(26);
  EXPECT_FALSE(player().enableMove);
  engine.input().SetStick({});  // so that the rider does not steer away once it resumes
  Run(8);
  EXPECT_TRUE(player().enableMove);
  EXPECT_TRUE(player().ctrl->enabled);
  EXPECT_NEAR(Turn(yaw0, player().transform().eulerAngles().y), 0, 0.5f);
  // The jump was movement: the still frames count afresh from the landing.
  EXPECT_LT(player().stayCount, 8);
}

INSTANTIATE_TEST_SUITE_P(Cut, EdgeJumpTest,
                         ::testing::Values(PushCase{"Up", 1, 0, true}, PushCase{"Right", 0, 1, true},
                                           PushCase{"Down", -1, 0, false}, PushCase{"Left", 0, -1, false},
                                           PushCase{"Untouched", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTest, ARivalPushesWithItsOwnSteeringNotThePlayersStick) {
  player().CutMesh(Square(-6, -6, 4));
  Run(kLand);
  GameObject& go = engine.scene().Instantiate(*manager().NPCPrefab, {-4, 0.5f, -4}, Rotation::identity);
  ControlMove& rival = *go.GetComponent<ControlMove>();
  rival.enableMove = false;  // it stands where it is put
  Run(kFps);
  GameObject* piece = Find("PlaneObject");
  ASSERT_NE(piece, nullptr);
  rival.enableMove = true;
  engine.input().SetStick({.vertical = 1});  // the player pushes up
  rival.steering = {};
  rival.TriggerEdgeJump(*piece);
  EXPECT_TRUE(rival.enableMove) << "the player's push is not the rival's";
  engine.input().SetStick({});
  rival.steering = {.horizontal = 1};  // the rival itself steers right
  rival.TriggerEdgeJump(*piece);
  EXPECT_FALSE(rival.enableMove) << "it hops off";
}

TEST_F(CutTest, EdgeJumpIsNotOfferedOffThePiece) {
  player().CutMesh(Square(-6, -6, 4));
  Run(kLand);
  engine.input().SetStick({.vertical = 1});
  player().TriggerEdgeJump(*Find("PlaneObject"));
  EXPECT_TRUE(player().enableMove);
}

TEST_F(CutTest, OnlyThePlayersCutIsFelt) {
  auto felt = [&] {
    std::vector<std::string> kinds;
    for (const auto& r : engine.haptics().requests())
      if (r.type != Haptics::Type::Pulse) kinds.push_back(r.Name());
    return kinds;
  };
  GameObject& rival = engine.scene().Instantiate(*manager().NPCPrefab, {10, 0.5f, -10}, Rotation::identity);
  Run(1);
  engine.haptics().ClearRequests();
  rival.GetComponent<ControlMove>()->CutMesh(Square(-6, -6, 4));
  Run(kLand);
  ASSERT_NE(Find("PlaneObject"), nullptr);
  EXPECT_TRUE(felt().empty());

  player().CutMesh(Square(2, 2, 4));
  Run(kLand);
  EXPECT_EQ(felt(), (std::vector<std::string>{"impact medium", "notification error"}));
}

TEST_F(CutTest, TheLargestKeptLoopIsCutAndTheFirstOfEqualsWins) {
  player().minCutArea = 3;
  // Areas 2.25 (too small), 16 and 16: the first 4 x 4 is the one cut.
  player().SelectAndCut({Square(8, -12, 1.5f), Square(-12, -12, 4), Square(4, 4, 4)}, false);
  EXPECT_EQ(player().cutsRequested, 1);
  Run(kLand);
  RaycastHit hit;
  EXPECT_FALSE(engine.physics().Raycast({-10, 5, -10}, Vectors::down, 1000, hit, "Board"));
  EXPECT_TRUE(engine.physics().Raycast({6, 5, 6}, Vectors::down, 1000, hit, "Board"));
  EXPECT_TRUE(engine.physics().Raycast({8.7f, 5, -11.3f}, Vectors::down, 1000, hit, "Board"));
  player().SelectAndCut({Square(8, -12, 1.5f)}, false);
  EXPECT_EQ(player().cutsRequested, 1) << "nothing above the minimum: no cut";
}

TEST_F(CutTest, LoopClosedAcrossAnOlderLineIsCutOnceAndWhole) {
  // An old trail across the plate, older than the player's own line.
  GameObject& old = engine.scene().CreateObject("Line");
  auto& oldLine = old.AddComponent<CutLine>();
  for (int x = -12; x <= 12; x += 2) oldLine.points.Append({static_cast<float>(x), 0.05f, 0.5f});
  oldLine.spawnTime = Time::timeAsDouble();
  player().transform().SetPosition({-1, 0.26f, -3});
  player().SplitLine();
  Run(1);
  const float before = FloorArea();
  // Up over the old trail, across, and back down over it: the loop closes along it.
  for (auto [v, h, frames] : {std::tuple{1.0f, 0.0f, 25}, {0.0f, 1.0f, 30}, {-1.0f, 0.0f, 35}}) {
    engine.input().SetAxisOverride("Vertical", v);
    engine.input().SetAxisOverride("Horizontal", h);
    Run(frames);
  }
  engine.input().SetAxisOverride("Vertical", 0);
  engine.input().SetAxisOverride("Horizontal", 0);
  Run(kLand + 1);
  EXPECT_EQ(player().cutsRequested, 1) << "one loop closed, one cut";
  float traced = 0;
  for (const std::string& l : sink->lines)
    if (l.rfind("Loop area: ", 0) == 0) traced = std::max(traced, std::stof(l.substr(11)));
  EXPECT_GT(traced, 15);
  EXPECT_NEAR(before - FloorArea(), traced, 0.1f) << "the cut removes what the trail encloses";
  EXPECT_EQ(Count("PlaneObject"), 1);
}
