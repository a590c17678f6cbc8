// Power-ups: what each gives, the ride above the collector's head, and where the generator
// may put them.
#include "arena_fixture.hpp"
#include "characters/prop.hpp"
#include "characters/prop_generator.hpp"
#include "content/state_report.hpp"
#include "cutting/action_on_collision.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/text.hpp"

#include <cmath>
#include <limits>

namespace {
// Checks power-ups in a running arena: what a collector gains, how a touched prop rides and
// vanishes, and where and when the generator adds new ones. Set-up stops the characters and pushes
// the generator's countdown far away, so a prop appears only when a test instantiates a template
// or shortens tRemain. Tests then step whole frames, thirty to the second, and read the scene
// afterwards. Floor tests swap the plate's mesh first, since safe spots and falling props both
// depend on what the physics scene holds.
class PropsTest : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);
    Quieten();
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>())
      c->enableMove = false;  // nobody wanders into a prop by chance
    generator = manager().plane->GetComponent<PropGenerator>();
    ASSERT_NE(generator, nullptr);
    generator->tRemain = 1e9f;  // checks only where a test asks for them
    player().transform().SetPosition({-8, 0.26f, -8});
    rivals()[0]->transform().SetPosition({8, 0.26f, 8});
    // Positions set by hand reach the physics scene only with this call; without it the first
    // queries could still meet the characters at their old places.
    Physics::current()->SyncTransforms();
  }
  GameObject& Template(Prop::Type type) {
    for (const auto& t : generator->propPrefabs)
      if (t->GetComponent<Prop>()->type == type) return *t;
    // An exception, because gtest's ASSERT macros return void and cannot be used in a function
    // that returns a reference.
    throw std::logic_error("no template");
  }
  // A prop of `type` put right on top of `c`, so that it touches it in the next physics step.
  Prop& Drop(Prop::Type type, ControlMove& c) {
    Vec3 p = c.transform().position();
    return *engine.scene().Instantiate(Template(type), {p.x, 1.5f, p.z}, Rotation::identity).GetComponent<Prop>();
  }
  std::vector<Prop*> Props() { return engine.scene().FindObjectsOfType<Prop>(); }
  // Swaps the plate's mesh for a 30 x 30 one of 10 x 10 cells with some left out.
  void HoledFloor(const std::function<bool(int, int)>& skip) {
    GameObject& plane = *manager().plane;
    // With the scale at 1 the mesh's 30 units are world units, so a cell is 3 wide and cell i runs
    // from -15 + 3i to -12 + 3i: cell 5 covers 0 to 3.
    plane.transform().SetLocalScale(Vec3(1));
    auto mesh = Primitives::Plate(30, 10, skip);
    plane.GetComponent<MeshFilter>()->mesh = mesh;
    auto* collider = plane.GetComponent<MeshCollider>();
    // The collider keeps its own mesh apart from the filter's, so both must be swapped; otherwise
    // the probes would still hit the old floor.
    collider->ClearMesh();
    collider->SetMesh(mesh);
    Physics::current()->SyncTransforms();
  }

  PropGenerator* generator = nullptr;
};
}  // namespace

TEST_F(PropsTest, EachPropGivesThePlayerWhatItsLookSays) {
  struct Case {
    Prop::Type type;
    float speed;
    int pogo, webs;
    const char *pogoText, *webText;
    bool cameraBack;
  } cases[] = {
      {Prop::Type::speed, 1.1f, 2, 2, "x 2", "x 2", false},
      {Prop::Type::pogo, 1.0f, 3, 2, "x 3", "x 2", false},
      {Prop::Type::view, 1.0f, 2, 2, "x 2", "x 2", true},
      {Prop::Type::web, 1.0f, 2, 3, "x 2", "x 3", false},
  };
  Transform& cam = Camera::main()->transform();
  const Vec3 camStart = cam.localPosition();
  for (const Case& c : cases) {
    SCOPED_TRACE(TypeName(c.type));
    ControlMove& p = player();
    p.moveSpeed = 1;
    // Counts, texts, speed and camera are put back for each case, as the player is the same one
    // throughout and earlier gains would add to later ones.
    p.pogoCount = p.webCount = 2;
    p.pogoTxt->text = p.webTxt->text = "x 2";
    cam.SetLocalPosition(camStart);
    Drop(c.type, p);
    // Half a second is 15 frames; the extra one leaves room for the touch itself.
    Run(16);
    EXPECT_FLOAT_EQ(p.moveSpeed, c.speed);
    EXPECT_EQ(p.pogoCount, c.pogo);
    EXPECT_EQ(p.webCount, c.webs);
    EXPECT_EQ(p.pogoTxt->text, c.pogoText);
    EXPECT_EQ(p.webTxt->text, c.webText);
    Vec3 expected = c.cameraBack ? camStart - cam.forward() : camStart;
    EXPECT_LT(glm::distance(cam.localPosition(), expected), 1e-4f) << "one unit back in half a second";
    Run(2);
    EXPECT_TRUE(Props().empty()) << "collected and gone";
  }
}

TEST_F(PropsTest, ARivalCollectsAViewPropWithoutMovingTheCamera) {
  ControlMove& r = *rivals()[0];
  Transform& cam = Camera::main()->transform();
  Vec3 before = cam.localPosition();
  Drop(Prop::Type::view, r);
  // The pogo prop is the control: its count going to 3 shows that the rival does collect here, so
  // a still camera cannot be explained by a missed touch.
  Drop(Prop::Type::pogo, r);
  Run(20);
  EXPECT_EQ(cam.localPosition(), before);
  EXPECT_EQ(r.pogoCount, 3);
  EXPECT_EQ(player().pogoTxt->text, "x 2") << "a rival's pick-up is not on the player's counter";
  EXPECT_TRUE(Props().empty());
}

TEST_F(PropsTest, SpeedPickupsAddUp) {
  Drop(Prop::Type::speed, player());
  Run(20);
  Drop(Prop::Type::speed, player());
  Run(20);
  // Two gains of 0.1 on a start of 1 give 1.2; if each multiplied the speed by 1.1, the result
  // would be 1.21 and fail.
  EXPECT_FLOAT_EQ(player().moveSpeed, 1.2f);
}

TEST_F(PropsTest, ACollectedPropRidesAboveTheHeadSpinningAndShrinksAway) {
  Prop& prop = Drop(Prop::Type::web, player());
  // The Ref turns false once the object is destroyed, which the end of the test relies on; the
  // plain reference `prop` may be used only while the object lives.
  Ref<GameObject> go = &prop.gameObject();
  Run(1);
  ASSERT_TRUE(go);
  EXPECT_EQ(go->transform().parent(), &player().transform());
  EXPECT_NEAR(go->transform().localPosition().y, 3, 1e-5);
  // One frame into the shrink the scale must already be below 0.5 but not yet at 0.4, so a prop
  // that vanishes at once fails as well as one that does not shrink.
  float scale = go->transform().localScale().x;
  EXPECT_LT(scale, 0.5f);
  EXPECT_GT(scale, 0.4f);
  float yaw = go->transform().localEulerAngles().y;
  Run(3);
  EXPECT_NE(go->transform().localEulerAngles().y, yaw) << "spinning";
  // Touched in the physics step before its first Start: it never starts its idle spin.
  EXPECT_FALSE(prop.tr->IsActive());
  // A second character touching it now gets nothing: the relay is spent.
  ControlMove& r = *rivals()[0];
  r.transform().SetPosition(player().transform().position() + Vec3(0.3f, 0, 0));
  Physics::current()->SyncTransforms();
  // 1 + 3 + 11 frames make 15, the half second from the pick-up to the prop's removal. The rival
  // stands beside the player for the last 11 of them.
  Run(11);
  EXPECT_FALSE(go) << "gone half a second after the pick-up";
  EXPECT_EQ(r.webCount, 2);
  EXPECT_EQ(player().webCount, 3);
}

TEST_F(PropsTest, TheStateReportTellsATouchedPropFromAnUntouchedOne) {
  engine.scene().Instantiate(Template(Prop::Type::web), {6, 1.5f, -6}, Rotation::identity);
  Drop(Prop::Type::pogo, player());
  Run(5);  // touched, and still shrinking above the player's head
  nlohmann::ordered_json state;
  Content::ReportState(engine.scene(), state);
  ASSERT_EQ(state["props"].size(), 2u);
  for (const auto& p : state["props"]) {
    SCOPED_TRACE(p.dump());
    const bool touched = p["type"] == "pogo";
    EXPECT_EQ(p["collected"], touched);
    if (!touched) {
      // Exact comparison works because 6, 1.5 and -6 have exact float values, so widening them to
      // double for the report changes nothing.
      EXPECT_EQ(p["position"], nlohmann::ordered_json::array({6, 1.5, -6}));
    }
  }
}

TEST_F(PropsTest, AnUntouchedPropSpinsOnceAroundEveryTwoSeconds) {
  Vec3 p(0, 1.5f, 0);
  Prop& prop = *engine.scene().Instantiate(Template(Prop::Type::pogo), p, Rotation::identity).GetComponent<Prop>();
  Run(30);  // a second: half a turn
  EXPECT_NEAR(prop.transform().eulerAngles().y, 180, 1);
  // After 90 frames the prop has made one and a half turns and reads 180 again; a spin that
  // stopped after its first full turn would read 0.
  Run(60);
  EXPECT_NEAR(prop.transform().eulerAngles().y, 180, 1) << "two seconds later: one more turn";
  EXPECT_EQ(prop.transform().position(), p);
}

TEST_F(PropsTest, TheTemplatesAreTheFourKindsOnTheirOwnLayerFacingCharactersOnly) {
  ASSERT_EQ(generator->propPrefabs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    GameObject& t = *generator->propPrefabs[static_cast<std::size_t>(i)];
    // A template's index must equal the numeric value of its type, so reordering either the list
    // or the enum breaks this.
    EXPECT_EQ(static_cast<int>(t.GetComponent<Prop>()->type), i);
    auto* relay = t.GetComponent<ActionOnCollision>();
    ASSERT_NE(relay, nullptr);
    EXPECT_FALSE(relay->multiCollision);
    EXPECT_EQ(relay->layerNames, std::vector<std::string>{"Character"});
  }
}

// The cases bracket the probe radius of 2.5 on both sides of an edge: from x = 12.4 the outermost
// probe lands at 14.9, still on the plate, while from 12.6 it lands at 15.1, past the end.
TEST_F(PropsTest, SpotsAreSafeOnlyWhereAllProbesHitTheFloor) {
  const Physics& physics = *Physics::current();
  // The level-1 plate runs from -15 to 15.
  struct Case {
    float x, z;
    bool safe;
  } intact[] = {{0, 0, true}, {12.4f, 0, true}, {0, -12.4f, true}, {12.6f, 0, false}, {-12.6f, 3, false},
                {0, 14, false}, {20, 20, false}};
  for (const Case& c : intact) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
    EXPECT_EQ(PropGenerator::SpotIsSafe(physics, c.x, c.z), c.safe);
  }
  // One 3 x 3 cell missing: x and z from 0 to 3.
  HoledFloor([](int i, int j) { return i == 5 && j == 5; });
  // Along z, 5.4 - 2.5 = 2.9 falls in the hole and 5.6 - 2.5 = 3.1 clears it. The spot (4.2, 4.2)
  // needs a probe between the axes: straight along x or z the probes pass beside the hole, but at
  // 45 degrees one lands at about 2.43 on both axes, inside it.
  Case holed[] = {{6, 6, true},         {0, 7, true},          {1.5f, 5.4f, false}, {1.5f, 5.6f, true},
                  {-2.6f, 1.5f, true},  {-2.4f, 1.5f, false},  {4.2f, 4.2f, false}};
  for (const Case& c : holed) {
    SCOPED_TRACE(testing::Message() << "holed " << c.x << ", " << c.z);
    EXPECT_EQ(PropGenerator::SpotIsSafe(physics, c.x, c.z), c.safe);
  }
}

TEST_F(PropsTest, ACheckPlacesOnePropOnASafeSpotOfThePlate) {
  // Less than one frame's time, so the next frame runs exactly one check; the countdown drawn
  // afterwards is at least 2.5 s.
  generator->tRemain = 0.01f;
  Run(1);
  auto props = Props();
  ASSERT_EQ(props.size(), 1u);
  Vec3 p = props[0]->transform().position();
  EXPECT_EQ(p.y, 1.5f);
  EXPECT_TRUE(PropGenerator::SpotIsSafe(*Physics::current(), p.x, p.z));
  EXPECT_GE(generator->tRemain, 2.5f);
  EXPECT_LE(generator->tRemain, 7.5f);
}

TEST_F(PropsTest, WithMaxPropsPresentACheckOnlyRedrawsTheCountdown) {
  for (int i = 0; i < 3; ++i)
    engine.scene().Instantiate(Template(Prop::Type::speed), {-6.0f + 6 * i, 1.5f, 0}, Rotation::identity);
  // Spots are drawn at random, so one check that adds nothing could be plain bad luck; five in a
  // row make the limit the likelier reason.
  for (int k = 0; k < 5; ++k) {
    generator->tRemain = 0.01f;
    Run(1);
    EXPECT_EQ(Props().size(), 3u);
    EXPECT_GE(generator->tRemain, 2.5f);
  }
}

TEST_F(PropsTest, AFloorWithNoSafeSpotGetsNoProps) {
  // Every other cell missing: no disc of radius 2.5 is whole floor anywhere.
  HoledFloor([](int i, int j) { return (i + j) % 2 == 0; });
  // That Run returns at all also shows that a check gives up after a limited number of attempts
  // instead of searching until it finds a spot.
  for (int k = 0; k < 5; ++k) {
    generator->tRemain = 0.01f;
    Run(1);
  }
  EXPECT_TRUE(Props().empty());
}

TEST_F(PropsTest, AFailedAttemptDoesNotSpoilTheLaterOnesOfTheSameCheck) {
  // Only a band of floor from z = 0 to 12 is left: most first attempts miss.
  HoledFloor([](int, int j) { return j < 5 || j > 8; });
  const Physics& physics = *Physics::current();
  const Bounds area = manager().plane->GetComponent<MeshRenderer>()->bounds();
  int laterAttemptsUsed = 0;
  for (int k = 0; k < 30; ++k) {
    // A copy of the generator's state taken before the call lets the test replay the first attempt
    // without advancing the shared engine. The replay must draw x and then z over the same ranges
    // as FindSpot, or it would judge a different spot.
    Rng before = Random::Engine();
    Vec3 spot;
    bool found = PropGenerator::FindSpot(physics, area, spot);
    float x = before.Range(area.min().x, area.max().x);
    float z = before.Range(area.min().z, area.max().z);
    bool firstSafe = PropGenerator::SpotIsSafe(physics, x, z);
    if (found) {
      EXPECT_TRUE(PropGenerator::SpotIsSafe(physics, spot.x, spot.z));
    }
    // A spot found although the first draw was unsafe can only come from a later attempt. One such
    // case in the 30 rounds is enough.
    if (found && !firstSafe) ++laterAttemptsUsed;
  }
  EXPECT_GT(laterAttemptsUsed, 0);
}

TEST_F(PropsTest, APropWhoseFloorIsCutAwayFallsIntoTheWaterAndFreesItsSlot) {
  Prop& overHole = *engine.scene().Instantiate(Template(Prop::Type::pogo), {0, 1.5f, 0}, Rotation::identity)
                        .GetComponent<Prop>();
  Ref<GameObject> falling = &overHole.gameObject();
  // With these two the scene holds three props, the maximum, so the new prop at the end can appear
  // only if the fallen one has given up its place.
  engine.scene().Instantiate(Template(Prop::Type::web), {6, 1.5f, -6}, Rotation::identity);
  engine.scene().Instantiate(Template(Prop::Type::speed), {-6, 1.5f, 6}, Rotation::identity);
  Run(5);
  ASSERT_EQ(Props().size(), 3u);
  HoledFloor([](int i, int j) { return i == 5 && j == 5; });  // the cell under (0, 0) only
  Run(5);
  ASSERT_TRUE(falling.get());
  EXPECT_LT(falling->transform().position().y, 1.5f) << "on its way down";
  Run(40);
  EXPECT_FALSE(falling.get()) << "gone under the water";
  ASSERT_EQ(Props().size(), 2u);
  // The swap replaces the whole floor mesh, so this also checks that props over intact cells do
  // not drop during the change.
  for (Prop* p : Props()) EXPECT_FLOAT_EQ(p->transform().position().y, 1.5f) << "the others stay on their floor";
  generator->tRemain = 0.01f;
  Run(1);
  EXPECT_EQ(Props().size(), 3u) << "the slot is free for a new prop";
}

TEST_F(PropsTest, NeverMoreThanMaxPropsOnTheFloor) {
  generator->tRemain = 0;
  // The short interval packs many checks into the 300 frames, ten seconds. The limit is tested
  // after each frame, and the final count of 3 shows that the generator does fill up to it.
  generator->interval = 0.2f;
  for (int k = 0; k < 300; ++k) {
    Run(1);
    ASSERT_LE(Props().size(), 3u);
  }
  EXPECT_EQ(Props().size(), 3u);
}

TEST(PropGenerator, MinDistIsTheNearestPointOrInfinityForNone) {
  PointSet none;
  // Infinity exceeds any finite distance, so an empty set never makes a point look too close.
  EXPECT_EQ(PropGenerator::GetMinDist({1, 2, 3}, none), std::numeric_limits<float>::infinity());
  PointSet points;
  points.Add({4, 0, 0});
  points.Add({0, 0, -2});
  points.Add({0, 3, 0});
  EXPECT_FLOAT_EQ(PropGenerator::GetMinDist({0, 0, 0}, points), 2);
  // The nearest point changes with the query: from the origin the distances are 4, 2 and 3, while
  // from (4, 0, 1) the first point is 1 away and the others about 5.
  EXPECT_FLOAT_EQ(PropGenerator::GetMinDist({4, 0, 1}, points), 1);
}
