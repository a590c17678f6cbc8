#include "physics_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace physics_test {
namespace {

class CharacterMoverTest : public PhysicsTest {
 protected:
  static float Feet(const CharacterMover& m) { return m.transform().position().y; }
};

TEST_F(CharacterMoverTest, FallsOntoFloorAndRestsThere) {
  Floor(GridPlate(10, 10));
  CharacterMover& m = Character({0.3f, 2, 0.3f});
  Frames(30);
  EXPECT_TRUE(m.isGrounded());
  // It keeps a skin's gap, no more.
  EXPECT_GE(Feet(m), 0);
  EXPECT_LE(Feet(m), m.skinWidth + 0.002f);
  const float rest = Feet(m);
  Frames(30);
  EXPECT_NEAR(Feet(m), rest, 1e-3f);
}

TEST_F(CharacterMoverTest, WithoutGravityOnlyMovesMoveIt) {
  Floor(GridPlate(10, 10));
  CharacterMover& m = Character({0.3f, 2, 0.3f});
  m.useGravity = false;
  Frames(30);
  EXPECT_NEAR(Feet(m), 2, 1e-4f) << "hangs where it was put";
  Frames(30, [&] { m.Move(Vec3(0, -0.2f, 0)); });
  EXPECT_TRUE(m.isGrounded());
  EXPECT_LE(Feet(m), m.skinWidth + 0.002f);
}

TEST_F(CharacterMoverTest, FallsThroughHoleCutUnderIt) {
  GameObject& floor = Floor(GridPlate(10, 10));
  CharacterMover& m = Character({0.5f, 0, 0.5f});
  Frames(10);
  ASSERT_TRUE(m.isGrounded());
  const float rest = Feet(m);
  Ref<GameObject> character(m.gameObject());

  // As a cut does it: the floor's collision mesh is cleared, then set to the new mesh.
  auto* collider = floor.GetComponent<MeshCollider>();
  collider->ClearMesh();
  collider->SetMesh(GridPlate(10, 10, SquaresAround(10, 10, 0.5f, 0.5f, 1.0f)));
  Frames(1);
  EXPECT_FALSE(m.isGrounded());
  EXPECT_LT(Feet(m), rest);
  Frames(15);
  EXPECT_LT(Feet(m), -1);
  EXPECT_LT(m.verticalSpeed(), -3);

  // Nothing below: it keeps falling until the safety net removes it.
  Frames(100);
  EXPECT_FALSE(character);
}

TEST_F(CharacterMoverTest, WalksOffThePlateEdgeAndFalls) {
  Floor(GridPlate(10, 10));
  CharacterMover& m = Character({3, 0, 0});
  Frames(3);
  // 7 units per second at 30 frames per second, straight off the +x edge.
  Frames(30, [&] { m.Move(Vec3(7.0f / 30, 0, 0)); });
  EXPECT_GT(m.transform().position().x, 5.5f);
  EXPECT_FALSE(m.isGrounded());
  EXPECT_LT(Feet(m), -0.5f);
}

struct SlideCase {
  const char* name;
  Vec3 start;
  Vec3 step;  // per frame
};
void PrintTo(const SlideCase& c, std::ostream* os) { *os << c.name; }

class CharacterMoverSlideTest : public CharacterMoverTest, public ::testing::WithParamInterface<SlideCase> {};

// Across the squares and the diagonals of a 10 x 10 grid at 7 units per second: the edges the
// capsule crosses are shared by flat triangles and must not kick it up.
TEST_P(CharacterMoverSlideTest, SlidesAcrossSharedEdgesWithoutHops) {
  Floor(GridPlate(10, 10));
  const SlideCase& c = GetParam();
  CharacterMover& m = Character(c.start);
  Frames(5);
  ASSERT_TRUE(m.isGrounded());
  float lo = std::numeric_limits<float>::max(), hi = -lo;
  Frames(30, [&] {
    m.Move(c.step);
    lo = std::min(lo, Feet(m));
    hi = std::max(hi, Feet(m));
    EXPECT_TRUE(m.isGrounded());
  });
  EXPECT_LT(hi - lo, 0.003f);
  EXPECT_NEAR(glm::length(m.transform().position() - c.start), glm::length(c.step) * 30, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Directions, CharacterMoverSlideTest,
                         ::testing::Values(SlideCase{"AlongX", {-3.5f, 0, 0.3f}, {7.0f / 30, 0, 0}},
                                           SlideCase{"AlongZ", {0.3f, 0, -3.5f}, {0, 0, 7.0f / 30}},
                                           SlideCase{"Diagonal", {-2.5f, 0, -2.5f}, {0.165f, 0, 0.165f}},
                                           SlideCase{"AcrossDiagonals", {-2.5f, 0, 2.5f}, {0.165f, 0, -0.165f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterMoverTest, IsStoppedByBoxWall) {
  Floor(GridPlate(10, 10));
  Box({2, 1, 0}, {0.5f, 2, 6});  // a wall whose face is at x = 1.75
  CharacterMover& m = Character({0, 0, 0});
  Frames(3);
  unsigned flags = 0;
  Frames(20, [&] { flags |= m.Move(Vec3(0.2f, 0, 0)); });
  EXPECT_TRUE(flags & CharacterMover::Sides);
  const float x = m.transform().position().x;
  EXPECT_LE(x, 1.75f - m.radius);
  EXPECT_NEAR(x, 1.75f - m.radius - m.skinWidth, 0.01f);
  EXPECT_TRUE(m.isGrounded());
}

TEST_F(CharacterMoverTest, SlidesAlongWallWhenMovingIntoItAtAnAngle) {
  Floor(GridPlate(10, 10));
  Box({2, 1, 0}, {0.5f, 2, 8});
  CharacterMover& m = Character({1, 0, -2});
  Frames(3);
  Frames(10, [&] { m.Move(Vec3(0.2f, 0, 0.2f)); });
  EXPECT_LE(m.transform().position().x, 1.75f - m.radius);
  EXPECT_GT(m.transform().position().z, -0.2f);  // kept going along the wall
}

TEST_F(CharacterMoverTest, IsStoppedByAnotherMover) {
  Floor(GridPlate(10, 10));
  CharacterMover& a = Character({-2, 0, 0}, "A");
  CharacterMover& b = Character({0, 0, 0}, "B");
  Frames(3);
  Frames(20, [&] { a.Move(Vec3(0.2f, 0, 0)); });
  const float gap = b.transform().position().x - a.transform().position().x;
  EXPECT_GE(gap, a.radius + b.radius);
  EXPECT_LT(gap, a.radius + b.radius + 0.05f);
  EXPECT_NEAR(b.transform().position().x, 0, 1e-4f);  // movers do not push each other
}

TEST_F(CharacterMoverTest, SwitchedOffFollowsItsTransformAndCollidesWithNothing) {
  Floor(GridPlate(10, 10));
  CharacterMover& m = Character({0, 0, 0});
  Frames(3);
  const int objects = physics().objectCount();

  m.enabled = false;
  Frames(1);
  EXPECT_EQ(physics().objectCount(), objects - 1);
  // A jump moves the transform directly; no gravity while off.
  m.transform().SetPosition({2, 3, 1});
  EXPECT_EQ(m.Move(Vec3(1, 0, 0)), CharacterMover::None);
  Frames(10);
  EXPECT_EQ(m.transform().position(), Vec3(2, 3, 1));
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast({2, 10, 1}, Vectors::down, 20, hit, 1u << kCharacter));

  // Switched on again it starts from where the transform is.
  m.enabled = true;
  Frames(30);
  EXPECT_TRUE(m.isGrounded());
  EXPECT_NEAR(m.transform().position().x, 2, 1e-4f);
  EXPECT_NEAR(Feet(m), 0, 0.02f);
  EXPECT_TRUE(physics().Raycast({2, 10, 1}, Vectors::down, 20, hit, 1u << kCharacter));
}

TEST_F(CharacterMoverTest, LandsFromHighUpWithoutPassingThroughTheFloor) {
  Floor(GridPlate(10, 10));
  CharacterMover& m = Character({0.2f, 40, 0.2f});
  Frames(120);
  EXPECT_TRUE(m.isGrounded());
  EXPECT_NEAR(Feet(m), 0, 0.02f);
}

TEST_F(CharacterMoverTest, IgnoresNonFiniteDisplacements) {
  Floor(GridPlate(10, 10));
  CharacterMover& m = Character({0, 0, 0});
  Frames(3);
  const Vec3 before = m.transform().position();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (Vec3 d : {Vec3(nan, 0, 0), Vec3(0, nan, 0), Vec3(inf, 0, 0), Vec3(0, 0, -inf)}) {
    EXPECT_EQ(m.Move(d), CharacterMover::None);
    EXPECT_EQ(m.transform().position(), before);
  }
}

TEST_F(CharacterMoverTest, StepsOutOfAFloorThatAppearsAroundIt) {
  // The floor arrives with the capsule's bottom sunk into it, as after a rebuild.
  CharacterMover& m = Character({0, -0.3f, 0});
  m.enabled = false;
  Frames(1);
  Floor(GridPlate(10, 10));
  Box({0, -0.5f, 0}, {4, 1, 4});  // solid under the plate
  m.enabled = true;
  Frames(5);
  EXPECT_GE(Feet(m), -0.001f);
  EXPECT_TRUE(m.isGrounded());
}

TEST_F(CharacterMoverTest, ClonedMoverCopiesItsSettingsAndStartsAfresh) {
  Floor(GridPlate(10, 10));
  GameObject& prefab = scene().CreateTemplate("Rival");
  auto& shape = prefab.AddComponent<CharacterMover>();
  shape.radius = 0.4f;
  shape.height = 1.5f;
  shape.center = Vec3(0, 0.75f, 0);
  GameObject& a = scene().Instantiate(prefab, {-2, 0, 0}, Quat(1, 0, 0, 0));
  Frames(5);
  GameObject& b = scene().Instantiate(prefab, {2, 3, 0}, Quat(1, 0, 0, 0));
  auto* ma = a.GetComponent<CharacterMover>();
  auto* mb = b.GetComponent<CharacterMover>();
  EXPECT_TRUE(ma->isGrounded());
  EXPECT_FALSE(mb->isGrounded());
  EXPECT_EQ(mb->radius, 0.4f);
  Frames(30);
  EXPECT_TRUE(mb->isGrounded());
  EXPECT_NEAR(b.transform().position().y, 0, 0.02f);
  // Its own capsule: 0.4 wide, so a ray 0.45 from its axis passes by.
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast({2.45f, 5, 0}, Vectors::down, 4.5f, hit, 1u << 0));
  EXPECT_TRUE(physics().Raycast({2.35f, 5, 0}, Vectors::down, 4.5f, hit, 1u << 0));
}

// A mover resting where nothing changes skips the repeated ground probe of a step's later
// substeps; these check that a change inside the step still reaches it at once.
TEST_F(CharacterMoverTest, MoverStandingOnAMoverFollowsItDownWithinTheStep) {
  GameObject& floor = Floor(GridPlate(10, 10));
  CharacterMover& top = Character({0.5f, 2.1f, 0.5f}, "Top");  // stepped first, on the other's head
  CharacterMover& under = Character({0.5f, 0, 0.5f}, "Under");
  Frames(20);
  ASSERT_TRUE(top.isGrounded());
  ASSERT_TRUE(under.isGrounded());
  const float topRest = Feet(top), underRest = Feet(under);
  ASSERT_GT(topRest, 1.9f);
  floor.GetComponent<MeshCollider>()->SetMesh(GridPlate(10, 10, SquaresAround(10, 10, 0.5f, 0.5f, 1)));
  Frames(1);
  EXPECT_LT(Feet(under), underRest);
  // Its first substep found it at rest on the other; the second found the other gone down.
  EXPECT_LT(Feet(top), topRest);
}

// A mover resting on a flat plate is probed by asking what lies under it while it only moves
// across the plate; these check that leaving the plate still lets it fall at once.
TEST_F(CharacterMoverTest, MoverMovedOverAHoleLeavesItsRestThoughItsRimIsOverTheFloor) {
  // A hole over 0..2 in x and z. Centred at x = 0.3 the capsule (radius 0.5) still has the
  // -x rim under its round bottom: not resting on a plate, it sinks onto the rim's edge.
  Floor(GridPlate(10, 10, {{5, 5}, {6, 5}, {5, 6}, {6, 6}}));
  CharacterMover& m = Character({-0.6f, 0, 1});
  Frames(10);
  ASSERT_TRUE(m.isGrounded());
  const float rest = Feet(m);
  m.Move(Vec3(0.9f, 0, 0));
  Frames(1);
  EXPECT_LT(Feet(m), rest);
  EXPECT_FALSE(m.isGrounded());
  // Right over the hole it falls through.
  m.Move(Vec3(0.7f, 0, 0));
  Frames(20);
  EXPECT_LT(Feet(m), -0.5f);
}

TEST_F(CharacterMoverTest, MoverMovedOntoALowerPlateDropsToIt) {
  Floor(GridPlate(4, 4));  // -2..2
  GameObject& low = Floor(GridPlate(4, 4), kBoard, "Low");
  low.transform().SetPosition({4, -0.5f, 0});  // 2..6, half a unit lower
  CharacterMover& m = Character({0, 0, 0});
  Frames(10);
  ASSERT_TRUE(m.isGrounded());
  Frames(8, [&] { m.Move(Vec3(0.5f, 0, 0)); });
  ASSERT_GT(m.transform().position().x, 3.5f);
  Frames(20);
  EXPECT_TRUE(m.isGrounded());
  EXPECT_NEAR(Feet(m), -0.5f, 0.02f);
}

// Something a little higher than the plate under a resting mover that slides onto it: the
// mover must rise onto it, as a probe finds, whether it is a mesh or a box.
class CharacterMoverStepUpTest : public CharacterMoverTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CharacterMoverStepUpTest, MoverMovedOntoSomethingSlightlyHigherRisesOntoIt) {
  constexpr float kRise = 0.005f;  // below the skin, so the slide passes over its edge
  Floor(GridPlate(10, 10));
  if (GetParam()) {
    GameObject& raised = Floor(GridPlate(2, 2), kBoard, "Raised");
    raised.transform().SetPosition({3, kRise, 0});
  } else {
    Box({3, kRise - 0.05f, 0}, {2, 0.1f, 2}, kBoard, false, "Slab");
  }
  CharacterMover& m = Character({0, 0, 0});
  Frames(10);
  ASSERT_TRUE(m.isGrounded());
  ASSERT_NEAR(Feet(m), m.skinWidth, 0.002f);
  Frames(6, [&] { m.Move(Vec3(0.5f, 0, 0)); });
  ASSERT_NEAR(m.transform().position().x, 3, 1e-3f);
  Frames(5);
  EXPECT_TRUE(m.isGrounded());
  EXPECT_NEAR(Feet(m), kRise + m.skinWidth, 0.002f);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, CharacterMoverStepUpTest, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "MeshPlate" : "BoxSlab"); });

// Calls `onEnter` when something enters its trigger.
class EnterHook : public Component {
 public:
  std::function<void()> onEnter;
  void OnTriggerEnter(GameObject&) override {
    if (onEnter) onEnter();
  }
};

TEST_F(CharacterMoverTest, RestingMoverFallsInTheSubstepAfterAContactTakesItsFloor) {
  GameObject& floor = Floor(GridPlate(10, 10));
  CharacterMover& m = Character({0.5f, 0, 0.5f});
  GameObject& zone = Box({-3, 1, -3}, {1, 1, 1}, 0, true, "Zone");
  int takenAt = -1;
  zone.AddComponent<EnterHook>().onEnter = [&] {
    if (takenAt >= 0) return;
    takenAt = physics().stepCount();
    floor.GetComponent<MeshCollider>()->ClearMesh();
  };
  Frames(10);
  ASSERT_TRUE(m.isGrounded());
  const float rest = Feet(m);
  Body({-3, 2.05f, -3}, {0.2f, 0.2f, 0.2f});
  int frames = 0;
  while (takenAt < 0 && frames++ < 60) Frames(1);
  ASSERT_GE(takenAt, 0);
  // Taken in the first of the frame's two substeps, so the second one lets the mover fall.
  ASSERT_EQ(takenAt % 2, 0) << "the floor went in the frame's last substep; move the body";
  EXPECT_LT(Feet(m), rest);
  EXPECT_FALSE(m.isGrounded());
}

TEST_F(CharacterMoverTest, SameInputsGiveTheSameRun) {
  auto run = [](std::vector<Vec3>& trace) {
    Engine e;
    GameObject& floor = e.scene().CreateObject("Floor");
    floor.AddComponent<MeshFilter>().mesh = GridPlate(10, 10, {{7, 7}, {7, 8}, {8, 7}, {8, 8}});
    floor.AddComponent<MeshCollider>();
    GameObject& go = e.scene().CreateObject("Character");
    go.transform().SetPosition({-1, 1, -1});
    auto& m = go.AddComponent<CharacterMover>();
    for (int i = 0; i < 90; ++i) {
      e.Frame();
      m.Move(Vec3(0.08f, 0, 0.08f));
      trace.push_back(go.transform().position());
    }
  };
  std::vector<Vec3> first, second;
  run(first);
  run(second);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(Vectors::Exact(first[i], second[i])) << "frame " << i;
  EXPECT_LT(first.back().y, -1);  // and that run did find the hole
}

}  // namespace
}  // namespace physics_test
