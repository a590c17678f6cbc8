/*
 * Steps one rival by hand and checks how it decides, attacks, wanders and escapes from a piece.
 * The fixture switches off every character's own movement, parks the others in the corners and
 * puts the rival at the centre, so a change of position comes from the call under test. Random
 * choices are checked by seeding the global generator and replaying the same draws on a separate
 * Rng, which makes the order of draws part of what is tested. Since no frames run between calls,
 * moved objects need a physics sync before floor and piece queries can find them.
 */
#include "arena_fixture.hpp"
#include "platform/math/random.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/time/clock.hpp"

#include <cmath>

namespace {
// One rival driven by direct calls; every character's own frame is switched off so that
// nothing else moves or draws random numbers.
class NPCBehaviourTest : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);
    // Switched off through enableMove; the tests call NPCStep and its helpers directly instead.
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>()) c->enableMove = false;
    ASSERT_GE(rivals().size(), 2u);
    rival = rivals()[0];
    y = rival->transform().position().y;
    Bounds b = manager().plane->GetComponent<MeshRenderer>()->bounds();
    // Half the plate's width, measured from the drawn bounds, so the edge tests follow the real
    // size of the level.
    halfSize = b.extents.x;
    // The others wait in the corners, out of the way.
    float c = halfSize - 1;
    std::vector<Vec3> corners{{-c, y, -c}, {c, y, -c}, {-c, y, c}, {c, y, c}};
    std::size_t k = 0;
    for (ControlMove* other : engine.scene().FindObjectsOfType<ControlMove>())
      if (other != rival) other->transform().SetPosition(corners[k++ % corners.size()]);
    Place({0, y, 0});
  }
  void Place(const Vec3& p) {
    rival->transform().SetPosition(p);
    // Unset facing: the next move turns to its direction at once.
    rival->lookDir = Quat{0, 0, 0, 0};
    // No frame runs to do this, and without it queries would still see the rider at its old place.
    Physics::current()->SyncTransforms();
  }
  Vec3 Pos() const { return rival->transform().position(); }
  // Waiting for a decision that the next step makes.
  void Undecided() {
    // No action, no time left and no escape direction: all three are needed, since a leftover
    // direction would make the next step move instead of decide.
    rival->action = -1;
    rival->tRemain = 0;
    rival->moveDir0 = Vec3(0);
  }
  // The order of this list matters, as a drawn index has to name the same character here as in the
  // rival's own pick.
  std::vector<ControlMove*> Characters() { return engine.scene().FindObjectsOfType<ControlMove>(); }

  ControlMove* rival = nullptr;
  float y = 0;
  float halfSize = 0;
};

// Looks only at x and z, so differences in height don't count. Both vectors need some horizontal
// length, or this divides by zero.
float Cosine(const Vec3& a, const Vec3& b) {
  Vec2 u(a.x, a.z), v(b.x, b.z);
  return glm::dot(u, v) / (glm::length(u) * glm::length(v));
}
}  // namespace

// Replays the draws in order: the choice, then either a target and an interval, or two
// coordinates, a sense and an interval. An extra, missing or swapped draw shows up as a wrong
// value further along.
TEST_F(NPCBehaviourTest, DecisionsDrawAttackOrWanderThenTheirIntervalInOrder) {
  rival->attackProb = 0.5f;
  int attacks = 0, wanders = 0;
  std::vector<ControlMove*> characters = Characters();
  // Enough seeds for both branches to come up, which the counts at the end confirm.
  for (std::uint64_t seed = 1; seed <= 64; ++seed) {
    Place({0, y, 0});
    Undecided();
    Random::InitState(seed);
    Rng replay(seed);
    rival->NPCStep();
    if (replay.Value() < 0.5f) {
      ++attacks;
      // The upper end of an integer range is excluded, so the list's size is a valid bound.
      ControlMove* pick = characters[static_cast<std::size_t>(replay.Range(0, static_cast<int>(characters.size())))];
      EXPECT_EQ(rival->action, 1);
      // Drawing itself leaves the rival without a target, though it still counts as an attack.
      EXPECT_EQ(rival->cmTarget.get(), pick == rival ? nullptr : pick);
      EXPECT_EQ(rival->targetTrans.get(), pick == rival ? nullptr : &pick->gameObject());
      // 5 to 15 is half to one and a half times an attack interval of 10, as the next two checks
      // confirm. The float draw must match exactly, since both sides work from the same state.
      EXPECT_EQ(rival->tRemain, replay.Range(5.0f, 15.0f));
      EXPECT_GE(rival->tRemain, 0.5f * rival->attackInterval);
      EXPECT_LE(rival->tRemain, 1.5f * rival->attackInterval);
    } else {
      ++wanders;
      // Drawn in separate statements because the order in which function arguments are evaluated
      // is not fixed, and x has to come before z.
      float a = static_cast<float>(replay.Range(-25, 25));
      float b = static_cast<float>(replay.Range(-25, 25));
      int c = replay.Range(0, 2);
      EXPECT_EQ(rival->action, 0);
      EXPECT_EQ(rival->targetPos, Vec3(a, 0, b));
      // Turns a draw of 0 or 1 into a sense of -1 or 1.
      EXPECT_EQ(rival->clockwise, 2 * c - 1);
      EXPECT_EQ(rival->tRemain, replay.Range(1.5f, 4.5f));
      for (float t : {rival->targetPos.x, rival->targetPos.z}) {
        EXPECT_GE(t, -25);
        // 24 and not 25, because the integer range leaves out its upper end.
        EXPECT_LE(t, 24);
      }
      EXPECT_GE(rival->tRemain, 0.5f * rival->randomInterval);
      EXPECT_LE(rival->tRemain, 1.5f * rival->randomInterval);
    }
  }
  EXPECT_GT(attacks, 0);
  EXPECT_GT(wanders, 0);
}

TEST_F(NPCBehaviourTest, NoDecisionBeforeTimeRunsOutAndNoStepWithoutOne) {
  Undecided();
  rival->tRemain = 1;
  rival->NPCStep();
  EXPECT_EQ(rival->action, -1);
  EXPECT_EQ(Pos(), Vec3(0, y, 0));
  // Time still runs down while the rival waits, which is what brings the decision on.
  EXPECT_LT(rival->tRemain, 1);
}

TEST_F(NPCBehaviourTest, NaNCountdownDecidesAgain) {
  Undecided();
  // Every ordered comparison with NaN is false, so a countdown tested the wrong way round would
  // never run out and the rival would stand for good.
  rival->tRemain = std::nanf("");
  rival->NPCStep();
  EXPECT_NE(rival->action, -1);
  EXPECT_GT(rival->tRemain, 0);
}

TEST_F(NPCBehaviourTest, PickingItselfRunsToTheLastWanderTarget) {
  rival->attackProb = 1;
  std::vector<ControlMove*> characters = Characters();
  auto self = std::find(characters.begin(), characters.end(), rival) - characters.begin();
  std::uint64_t seed = 1;
  for (;; ++seed) {
    Rng replay(seed);
    // Looks for a seed whose second draw picks the rival itself. The left side of the condition
    // always runs first, so the draws come in the same order as in the step.
    if (replay.Value() < 1 && replay.Range(0, static_cast<int>(characters.size())) == self) break;
  }
  Undecided();
  // Stands for the last wander target, which is all the rival has to run to without a character to
  // chase.
  rival->targetPos = Vec3(4, 0, 0);
  Random::InitState(seed);
  rival->NPCStep();
  EXPECT_EQ(rival->action, 1);
  EXPECT_EQ(rival->cmTarget.get(), nullptr);
  EXPECT_EQ(rival->targetTrans.get(), nullptr);
  EXPECT_GT(Pos().x, 0.05f);
  EXPECT_NEAR(Pos().z, 0, 1e-4f);
  // Until the next decision it keeps running there.
  for (int i = 0; i < 5; ++i) rival->NPCStep();
  EXPECT_GT(Pos().x, 0.5f);
  EXPECT_NEAR(Pos().z, 0, 1e-3f);
}

struct AttackCase {
  const char* name;
  Vec3 offset;
  bool circles;
};
void PrintTo(const AttackCase& c, std::ostream* os) { *os << c.name; }

class NPCAttackTest : public NPCBehaviourTest, public ::testing::WithParamInterface<AttackCase> {};

TEST_P(NPCAttackTest, CirclesWithinAttackMoveDistAndRunsBeyond) {
  const AttackCase& c = GetParam();
  Vec3 target = Vec3(0, y, 0) + c.offset;
  // Guards the boundary case: 3 and 4 give a distance of exactly 5 in floats, which must equal
  // attackMoveDist for that case and for no other.
  ASSERT_EQ(glm::distance(Pos(), target) == rival->attackMoveDist, c.offset.z == 4);
  rival->NPCTurnFactor = rival->NPCTurnFactor0;
  rival->NPCAttack(target);
  Vec3 moved = Pos() - Vec3(0, y, 0);
  // Makes sure the rival moved at all, as the cosine below is meaningless for a zero step.
  ASSERT_GT(glm::length(Vec2(moved.x, moved.z)), 0.05f);
  if (c.circles) {
    // Each circling step raises the turn factor by one percent, while running straight leaves it
    // alone.
    EXPECT_FLOAT_EQ(rival->NPCTurnFactor, rival->NPCTurnFactor0 * 1.01f);
    // 91.5 degrees off the outward radial: a little inward of a right angle to the target.
    EXPECT_NEAR(Cosine(moved, target - Vec3(0, y, 0)), std::sin(glm::radians(1.5f)), 1e-3f);
  } else {
    EXPECT_EQ(rival->NPCTurnFactor, rival->NPCTurnFactor0);
    EXPECT_NEAR(Cosine(moved, target - Vec3(0, y, 0)), 1, 1e-4f);
  }
}

// The boundary itself belongs to circling. The last case is about 5.0008 away, just enough to tip
// it into running.
INSTANTIATE_TEST_SUITE_P(Distances, NPCAttackTest,
                         ::testing::Values(AttackCase{"ExactlyAttackMoveDist", {3, 0, 4}, true},
                                           AttackCase{"Nearer", {1.5f, 0, 2}, true},
                                           AttackCase{"JustBeyond", {3, 0, 4.001f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NPCBehaviourTest, CirclingSenseFollowsClockwise) {
  Vec3 center(0, y, 2);  // the target ahead in +z: the outward radial is -z
  for (int sense : {1, -1}) {
    Place({0, y, 0});
    // Multiplying by the sense folds both directions into one check: x must be negative for 1 and
    // positive for -1.
    rival->NPCCirCleAround(center, sense);
    // A positive turn takes -z toward -x.
    EXPECT_LT(Pos().x * static_cast<float>(sense), -0.05f) << sense;
  }
}

TEST_F(NPCBehaviourTest, WanderTargetOffTheFloorStopsForAFrameAndDecidesNext) {
  // Half a unit from the edge, so a probe one unit ahead already looks past the floor.
  Place({halfSize - 0.5f, y, 0});
  rival->action = 0;
  rival->targetPos = Vec3(24, 0, 0);
  rival->tRemain = 100;
  int stay = rival->stayCount;
  rival->NPCStep();
  EXPECT_EQ(Pos(), Vec3(halfSize - 0.5f, y, 0)) << "the step ahead leaves the floor";
  // The time left drops from 100 to 0, so the next step chooses again instead of pushing at the
  // edge.
  EXPECT_EQ(rival->tRemain, 0);
  // The refused step counts as standing still.
  EXPECT_EQ(rival->stayCount, stay + 1);
  Random::InitState(3);
  rival->NPCStep();
  EXPECT_GT(rival->tRemain, 0) << "a new decision";
}

TEST_F(NPCBehaviourTest, WanderWalksUntilTheStepAheadLeavesTheFloor) {
  Place({halfSize - 3, y, 0});
  rival->action = 0;
  rival->targetPos = Vec3(24, 0, 0);
  rival->tRemain = 100;
  int frames = 0;
  // The cap keeps the test from hanging if the rival never gives up its target.
  while (rival->tRemain > 0 && frames < 300) {
    rival->NPCStep();
    ++frames;
  }
  EXPECT_GT(frames, 1);
  EXPECT_LT(frames, 300);
  // The first place whose probe one unit ahead finds no floor, within one frame's move.
  float frameMove = 7 * rival->moveSpeed * Time::deltaTime();
  // On a plate with a half size of 15 the walk starts at x = 12 and ends just past 14, the first
  // place from which one unit ahead is off the floor.
  EXPECT_GT(Pos().x, halfSize - 1);
  EXPECT_LE(Pos().x, halfSize - 1 + frameMove * 1.01f);
}

TEST_F(NPCBehaviourTest, LevelEscapeDirectionMovesSixFramesStandsFiveAndDecidesOnTheTwelfth) {
  Undecided();
  rival->moveDir0 = Vec3(1, 0, 0);
  for (int frame = 1; frame <= 11; ++frame) {
    Vec3 before = Pos();
    rival->NPCStep();
    EXPECT_EQ(rival->action, -1) << frame;
    // Compares both ways at once: it must move in frames 1 to 6 and must not move in frames 7 to
    // 11.
    EXPECT_EQ(Pos() != before, frame <= 6) << frame;
  }
  rival->NPCStep();
  EXPECT_NE(rival->action, -1);
}

namespace {
struct EscapeCase {
  const char* name;
  bool leftFirst;
};
void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class NPCEscapeTest : public NPCBehaviourTest, public ::testing::WithParamInterface<EscapeCase> {
 protected:
  // A diamond piece under the saw at s = (0.5, 0.3, 0.7): its left and right corners lie
  // exactly 1 unit to either side, the other two farther.
  //
  //          B
  //        /   \ .
  //      A   s   C
  //        \   / .
  //          D
  void MakePiece(bool leftFirst) {
    // From the saw, a and c are each about 1.06 away, while b is about 2.32 and d about 2.72, so
    // only the left and right corners compete.
    Vec3 a(-0.5f, 0, 0.5f), b(0.5f, 0, 3), c(1.5f, 0, 0.5f), d(0.5f, 0, -2);
    auto mesh = std::make_shared<Mesh>("Piece");
    // Boundary points come out in vertex order here, so the first vertex is met first.
    if (leftFirst) {
      mesh->SetVertices({a, b, c, d});
      mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    } else {
      // The same diamond with its vertex list started from the opposite corner, so only the order
      // in which the points are met changes.
      mesh->SetVertices({c, d, a, b});
      mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    }
    GameObject& piece = engine.scene().CreateObject("PlaneObject");
    // The piece goes on the Hole layer, unlike the floor, which is found on Board.
    piece.layer = Layers::NameToLayer("Hole");
    piece.AddComponent<MeshFilter>().mesh = mesh;
    piece.AddComponent<MeshCollider>();
    // Set directly, since the escape measures its distances from the saw point and not from the
    // rider's centre.
    rival->sawPoint->transform().SetPosition(saw);
    Physics::current()->SyncTransforms();
  }
  Vec3 saw{0.5f, 0.3f, 0.7f};
};
}  // namespace

TEST_P(NPCEscapeTest, HeadsForTheFirstOfEqualDistanceEdgePoints) {
  MakePiece(GetParam().leftFirst);
  Undecided();
  // Some value away from the base, so that the reset checked below can be seen.
  rival->NPCTurnFactor = 12;
  // Placing through the rider may round y and z; with x exact both corners stay equally far.
  Vec3 s = rival->sawPoint->transform().position();
  ASSERT_EQ(s.x, saw.x);
  // The tie must be exact, or the nearer corner would win and the vertex order would prove
  // nothing.
  ASSERT_EQ(glm::distance(Vec3(-0.5f, 0, 0.5f), s), glm::distance(Vec3(1.5f, 0, 0.5f), s));
  ASSERT_TRUE(rival->NPCEscapeHole());
  Vec3 corner = GetParam().leftFirst ? Vec3(-0.5f, 0, 0.5f) : Vec3(1.5f, 0, 0.5f);
  // Compared in all three axes, so the direction keeps the drop from the saw's height down to the
  // corner.
  EXPECT_EQ(rival->moveDir0, Vectors::Normalized(corner - s));
  EXPECT_EQ(rival->NPCTurnFactor, rival->NPCTurnFactor0);
  EXPECT_EQ(rival->action, -1);
}

INSTANTIATE_TEST_SUITE_P(Orders, NPCEscapeTest,
                         ::testing::Values(EscapeCase{"LeftMetFirst", true}, EscapeCase{"RightMetFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NPCBehaviourTest, OverAPieceTheEscapeOverridesTheDecision) {
  auto mesh = std::make_shared<Mesh>("Piece");
  // A square from -2 to 2 round the rival, so it stands well inside with an edge 2 away on each
  // side.
  mesh->SetVertices({{-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3});
  GameObject& piece = engine.scene().CreateObject("PlaneObject");
  piece.layer = Layers::NameToLayer("Hole");
  piece.AddComponent<MeshFilter>().mesh = mesh;
  piece.AddComponent<MeshCollider>();
  Physics::current()->SyncTransforms();
  Undecided();
  rival->NPCStep();
  // With no time left this step would otherwise have decided, so an action still at -1 shows that
  // the escape came first.
  EXPECT_EQ(rival->action, -1);
  // An unset direction has length 0 and a normalised one about 1, so this tells whether one was
  // chosen.
  EXPECT_GT(glm::length(rival->moveDir0), 0.9f);
  EXPECT_NE(Pos(), Vec3(0, y, 0));
}
