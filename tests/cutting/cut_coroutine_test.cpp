#include "arena_fixture.hpp"
#include "cutting/cut_hole.hpp"
#include "cutting/mesh_builders.hpp"
#include "lines/cut_line.hpp"
#include "platform/log/debug.hpp"
#include "platform/haptics/haptics.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/shatter/shatter.hpp"

#include <cmath>

namespace {
constexpr int kFps = 30;

Loop Square(float x, float z, float side) {
  return {{x, 0.05f, z}, {x + side, 0.05f, z}, {x + side, 0.05f, z + side}, {x, 0.05f, z + side}};
}

// Degrees from a to b about y, in (-180, 180].
float Turn(float a, float b) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return d == -180.0f ? 180.0f : d;
}

class CutTest : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);  // the level is generated: the plate carries scale 3
    for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
    player().transform().SetPosition({10, 0.26f, 10});
    Run(1);
    sink = std::make_shared<MemorySink>();
    Debug::AddSink(sink);
  }
  void TearDown() override { Debug::RemoveSink(sink); }

  GameObject& Floor() { return *manager().plane; }
  std::shared_ptr<Mesh> FloorMesh() { return Floor().GetComponent<MeshFilter>()->mesh; }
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
  bool Logged(const std::string& line) const {
    for (const auto& l : sink->lines)
      if (l == line) return true;
    return false;
  }
  void StandOnThePieceSpot() {
    player().transform().SetPosition({-4, 0.26f, -4});
    Run(2);
  }

  std::shared_ptr<MemorySink> sink;
};
}  // namespace

TEST_F(CutTest, AcceptedCutOpensTheFloorAndPutsThePieceInTheOpening) {
  const Loop loop = Square(-6, -6, 4);
  const float before = FloorArea();
  ASSERT_NEAR(before, 900, 0.01f);
  player().CutMesh(loop);
  EXPECT_EQ(player().cutsRequested, 1);
  Run(1);
  EXPECT_NE(Find("CutObject"), nullptr);
  EXPECT_EQ(Floor().transform().localScale(), Vec3(3)) << "the check leaves the floor for a frame";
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
  EXPECT_EQ(outline->GetComponent<LineRenderer>()->positions(), loop);

  GameObject* cutter = Find("CutObject");
  ASSERT_NE(cutter, nullptr);
  EXPECT_FALSE(cutter->GetComponent<MeshRenderer>()->enabled);
  EXPECT_EQ(cutter->GetComponent<MeshRenderer>()->sharedMaterial, Floor().GetComponent<CutHole>()->blueMat);
  EXPECT_FALSE(Logged("Mesh bug detected"));
}

TEST_F(CutTest, PieceFlashesAndShakesThenShattersAfterSevenSecondsAndSplintersGoThreeSecondsLater) {
  engine.physics().SetGravity(Vec3(0));  // splinters stay in view instead of reaching the water
  player().CutMesh(Square(-6, -6, 4));
  Run(2);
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
};

class RejectedCutTest : public CutTest, public ::testing::WithParamInterface<RejectedCase> {};

TEST_P(RejectedCutTest, LeavesTheFloorLogsTwoLinesAndStillRemovesTheCutter) {
  auto mesh = FloorMesh();
  player().CutMesh(GetParam().loop);
  Run(1);
  EXPECT_NE(Find("CutObject"), nullptr);
  Run(1);
  EXPECT_EQ(FloorMesh(), mesh);
  EXPECT_EQ(Floor().transform().localScale(), Vec3(3));
  EXPECT_EQ(Find("PlaneObject"), nullptr);
  EXPECT_EQ(Find("HoleLine"), nullptr);
  EXPECT_EQ(Find("CutObject"), nullptr);
  auto at = std::find(sink->lines.begin(), sink->lines.end(), "Mesh bug detected");
  ASSERT_NE(at, sink->lines.end());
  ASSERT_NE(at + 1, sink->lines.end());
  EXPECT_EQ((at + 1)->rfind("plane=", 0), 0u) << *(at + 1);
  EXPECT_NE((at + 1)->find(", area0=900, area1="), std::string::npos) << *(at + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cut, RejectedCutTest,
    ::testing::Values(RejectedCase{"MostlyOffThePlate", Square(12, 12, 8)},
                      RejectedCase{"SelfCrossing", {{-6, 0.05f, -6}, {-2, 0.05f, -2}, {-2, 0.05f, -6}, {-6, 0.05f, -2}}},
                      RejectedCase{"TwoPoints", {{-6, 0.05f, -6}, {-2, 0.05f, -2}}},
                      RejectedCase{"NotANumber", {{-6, 0.05f, -6}, {NAN, 0.05f, -6}, {-2, 0.05f, -2}, {-6, 0.05f, -2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTest, CallbackHearsTheVerdictDuringTheCheckBeforeTheFloorChanges) {
  struct Case {
    const char* name;
    Loop loop;
    bool accepted;
  } cases[] = {{"off the plate", Square(12, 12, 8), false}, {"on the plate", Square(-6, -6, 4), true}};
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
    Run(4);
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
  Run(4);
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
  Run(2);
  const float after = FloorArea();
  player().CutMesh(Square(2, 2, 3));
  Run(2);
  EXPECT_NEAR(FloorArea(), after - 9, 0.1f);
  EXPECT_EQ(Count("PlaneObject"), 2);
  EXPECT_FALSE(Logged("Mesh bug detected"));
}

TEST_F(CutTest, RiderLeftOnThePieceWithoutAPushFallsWhenItShatters) {
  StandOnThePieceSpot();
  Ref<GameObject> rider = &player().gameObject();
  player().CutMesh(Square(-6, -6, 4));
  Run(6 * kFps);
  ASSERT_TRUE(rider.get());
  EXPECT_GT(rider->transform().position().y, 0) << "the piece holds it until the break";
  float last = 0;
  for (int i = 0; i < kFps + 2 * kFps && rider; ++i) {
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

class EdgeJumpTest : public CutTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(EdgeJumpTest, OnlyAPushUpOrRightTurnsTheRiderOffThePiece) {
  StandOnThePieceSpot();
  player().CutMesh(Square(-6, -6, 4));
  Run(2 + kFps);  // the rider settles onto the piece, a little above the old floor
  GameObject* piece = Find("PlaneObject");
  ASSERT_NE(piece, nullptr);
  const float yaw0 = player().transform().eulerAngles().y;
  engine.input().SetStick(GetParam().vertical, GetParam().horizontal);
  player().TriggerEdgeJump(*piece);
  EXPECT_EQ(player().enableMove, !GetParam().jumps);
  EXPECT_EQ(player().ctrl->enabled, !GetParam().jumps);
  if (!GetParam().jumps) return;

  Run(10);  // the turn away takes 0.25 s
  EXPECT_NEAR(Turn(yaw0, player().transform().eulerAngles().y), 180, 0.5f);
  EXPECT_TRUE(player().anim->GetTrigger("EdgeJump"));
  player().TriggerEdgeJump(*piece);  // already jumping: ignored
  Run(26);
  EXPECT_FALSE(player().enableMove);
  engine.input().SetStick(0, 0);  // so that the rider does not steer away once it resumes
  Run(8);
  EXPECT_TRUE(player().enableMove);
  EXPECT_TRUE(player().ctrl->enabled);
  EXPECT_NEAR(Turn(yaw0, player().transform().eulerAngles().y), 0, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Cut, EdgeJumpTest,
                         ::testing::Values(PushCase{"Up", 1, 0, true}, PushCase{"Right", 0, 1, true},
                                           PushCase{"Down", -1, 0, false}, PushCase{"Left", 0, -1, false},
                                           PushCase{"Untouched", 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CutTest, EdgeJumpIsNotOfferedOffThePiece) {
  player().CutMesh(Square(-6, -6, 4));
  Run(2);
  engine.input().SetStick(1, 0);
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
  Run(2);
  ASSERT_NE(Find("PlaneObject"), nullptr);
  EXPECT_TRUE(felt().empty());

  player().CutMesh(Square(2, 2, 4));
  Run(2);
  EXPECT_EQ(felt(), (std::vector<std::string>{"impact medium", "notification error"}));
}
