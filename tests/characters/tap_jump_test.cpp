// The pogo jump: the double tap that asks for it, the turn, the jump and the landing.
#include "arena_fixture.hpp"
#include "characters/double_tap_jump.hpp"
#include "characters/prop_generator.hpp"
#include "characters/web.hpp"
#include "lines/cut_line.hpp"
#include "platform/fx/particle_system.hpp"
#include "platform/log/debug.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/camera.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/text.hpp"

#include <limits>

namespace {
// The pogo jump is tested from both ends: Jump starts the routine on the player directly, while
// Pointer feeds presses through the input so that the double-tap detector has to start it. A jump
// spends a charge at once, turns the rider for 8 frames, flies for 30, turns back for 8 and hands
// control back one frame later. That makes 47 frames at 1/30 second, so tests run 50 or more to
// see a whole jump through. The fixture leaves the player alone at the middle of the plate.
// Projection and input must use this same screen size, or taps would land elsewhere.
const Vec2 kScreen{540, 960};

// The player alone on the level-1 plate, standing still without ever cutting a disc.
class TapJumpTest : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);
    for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
    manager().finished = true;  // no win for the rivals' leaving
    player().stayMax = std::numeric_limits<int>::max();
    player().transform().SetPosition({0, 0.26f, 0});
    engine.input().SetScreenSize(kScreen);
    Run(2);
  }
  Vec3 Pos() { return player().transform().position(); }
  // The routine's first step runs inside StartCoroutine, so the charge, the sound and the flags
  // can be checked before any frame has passed. It belongs to the player's own component here.
  void Jump(const Vec3& target) { player().StartCoroutine(player().TapJumpCoroutine(target)); }
  // Counts over everything the mixer has played, so it is a running total for the test and not the
  // number of sounds playing now.
  int Smokes() {
    int n = 0;
    for (const auto& p : engine.mixer().played()) n += p.clip == "Smoke";
    return n;
  }
  Vec2 PixelOf(const Vec3& world) {
    Vec3 p = Camera::main()->WorldToScreenPoint(world, kScreen);
    return {p.x, p.y};
  }
  // Presses (true) and releases (false) of the pointer at `world`, one frame after another
  // unless a step says how many frames to wait first.
  struct Step {
    bool down;
    // Frames from the previous step to this one. A press is thus held for the wait of the release
    // after it, and the gap between taps is the wait of the second press.
    int wait = 1;
  };
  void Pointer(const Vec3& world, const std::vector<Step>& steps) {
    // The pixel is worked out once, so all steps hit the same place on the screen even if the
    // camera moves meanwhile. Each step ends with a frame, so press and release never fall into
    // the same one.
    Vec2 px = PixelOf(world);
    for (const Step& s : steps) {
      Run(s.wait - 1);
      engine.input().PointerMove(px);
      if (s.down)
        engine.input().PointerDown(px);
      else
        engine.input().PointerUp(px);
      Run(1);
    }
  }
};
}  // namespace

TEST(TapTurnAngle, SignFollowsTheTurnAboutUpAndTheHeightCounts) {
  struct Case {
    Vec3 forward, toTarget;
    float degrees;
  } cases[] = {
      {{0, 0, 1}, {1, 0, 0}, 90},                         // clockwise seen from above
      {{0, 0, 1}, {-1, 0, 0}, -90},
      {{0, 0, -1}, {1, 0, 0}, -90},                       // facing back, +x is the other way round
      {{0, 0, 1}, {0, 0, -3}, 180},
      {{0, 0, 1}, {0, -1, 5}, 11.309932f},                // lower, straight ahead: small and positive
      {{0, 0, 1}, {0, 0, 0}, 0},                          // the point under the rider
      {{1, 0, 0}, {1, 0, 1}, -45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toTarget.x << "," << c.toTarget.y << "," << c.toTarget.z);
    // The row {0, -1, 5} shows that this is an angle in space and not a compass heading: the
    // target is straight ahead, yet the drop of 1 over a distance of 5 gives atan(1/5) = 11.31
    // degrees.
    EXPECT_NEAR(ControlMove::TapTurnAngle(c.forward, c.toTarget), c.degrees, 1e-3);
  }
}

TEST_F(TapJumpTest, AJumpSpendsAChargeAndCarriesThePlayerToThePoint) {
  Ref<CutLine> oldLine = player().line;
  Vec3 rot0 = player().transform().eulerAngles();
  Vec3 target(4, 0, 3);
  Jump(target);
  EXPECT_EQ(player().pogoCount, 1);
  EXPECT_EQ(player().pogoTxt->text, "x 1");
  EXPECT_EQ(Smokes(), 1);
  ASSERT_FALSE(engine.haptics().requests().empty());
  EXPECT_EQ(engine.haptics().requests().front().Name(), "impact medium");
  EXPECT_TRUE(player().tapJumping);
  EXPECT_FALSE(player().enableMove);
  EXPECT_FALSE(player().ctrl->enabled);
  EXPECT_NE(player().line, oldLine) << "the line sawn so far stays behind";
  EXPECT_FALSE(player().sawTool->activeSelf());
  EXPECT_TRUE(player().pogoStick->activeSelf());
  EXPECT_TRUE(player().anim->GetBool("TapJump"));
  EXPECT_TRUE(player().smoke->isPlaying());

  Run(8);  // the turn toward the point, 0.25 s
  float theta = ControlMove::TapTurnAngle(Vectors::forward, target - Vec3(0, 0.26f, 0));
  EXPECT_NEAR(Rotation::Angle(player().transform().rotation(), Rotation::Euler(rot0 + Vec3(0, theta, 0))), 0, 0.05f);
  Run(15);  // half the jump
  EXPECT_GT(Pos().y, 2.5f) << "up in the air";
  Run(15);
  EXPECT_EQ(Vec2(Pos().x, Pos().z), Vec2(target.x, target.z)) << "on the point";
  EXPECT_FALSE(player().enableMove);
  Run(8);  // the turn back; the routine sees it done in the frame after
  EXPECT_FALSE(player().enableMove);
  Run(1);
  EXPECT_TRUE(player().enableMove);
  EXPECT_FALSE(player().tapJumping);
  EXPECT_TRUE(player().ctrl->enabled);
  EXPECT_TRUE(player().sawTool->activeSelf());
  EXPECT_FALSE(player().pogoStick->activeSelf());
  EXPECT_FALSE(player().anim->GetBool("TapJump"));
  EXPECT_LT(Rotation::Angle(player().transform().rotation(), Rotation::Euler(rot0)), 0.05f) << "facing as before";
  Run(10);
  EXPECT_NEAR(Pos().x, 4, 1e-3);
  EXPECT_NEAR(Pos().z, 3, 1e-3);
  EXPECT_NEAR(Pos().y, 0.26f, 0.02f) << "standing on the floor";
}

TEST_F(TapJumpTest, WithoutChargesOrWhileHeldNothingIsSpent) {
  struct Case {
    int charges;
    bool enableMove;
  } cases[] = {{0, true}, {-1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charges);
    player().pogoCount = c.charges;
    player().enableMove = c.enableMove;
    Vec3 before = Pos();
    Jump({4, 0, 3});
    Run(50);
    EXPECT_EQ(player().pogoCount, c.charges);
    // The test changes pogoCount directly, and the text is rewritten only when a charge is spent,
    // so it must still read "x 2" whatever the count is.
    EXPECT_EQ(player().pogoTxt->text, "x 2");
    EXPECT_EQ(Smokes(), 0);
    EXPECT_FALSE(player().tapJumping);
    EXPECT_EQ(Vec2(Pos().x, Pos().z), Vec2(before.x, before.z));
    // The last case takes this flag away and a refused jump does not give it back, so it is
    // restored by hand.
    player().enableMove = true;
  }
}

TEST_F(TapJumpTest, TheLastChargeReadsZeroAndTheNextTapDoesNothing) {
  player().pogoCount = 1;
  Jump({4, 0, 3});
  EXPECT_EQ(player().pogoTxt->text, "x 0");
  Run(50);
  // This jump aims at the opposite corner, so if it did start, x would end at -4 and a second
  // smoke would sound.
  Jump({-4, 0, -3});
  Run(50);
  EXPECT_NEAR(Pos().x, 4, 1e-3);
  EXPECT_EQ(Smokes(), 1);
}

TEST_F(TapJumpTest, AJumpOffThePlateEndsInTheWater) {
  Jump({20, 0, 0});  // the level-1 plate ends at 15
  Run(50);
  ASSERT_TRUE(manager().player);
  EXPECT_LT(Pos().y, 0.0f) << "nothing under it: falling";
  Run(60);
  EXPECT_FALSE(manager().player) << "the water took it";
}

TEST_F(TapJumpTest, AWebInMidJumpIsCutShortByTheLandingWhileItsCountdownRuns) {
  Jump({4, 0, 3});
  // After the 8 frames of turning, this is 4 frames into the flight.
  Run(12);
  GameObject& web = engine.scene().Instantiate(*player().webPrefab, Pos(), Rotation::identity);
  player().Freeze(*web.GetComponent<Web>());
  // 12 + 35 = 47 frames, exactly the end of the jump. The freeze lasts 3 seconds, or 90 frames, so
  // its countdown is still running, and the 60 frames further down take it past its end.
  Run(35);
  EXPECT_TRUE(player().enableMove) << "the landing lets it ride again";
  EXPECT_TRUE(player().count) << "the countdown runs to its end";
  Run(60);
  EXPECT_FALSE(player().count);
  EXPECT_TRUE(player().enableMove);
}

TEST_F(TapJumpTest, ARiderRemovedInMidJumpEndsTheJumpQuietly) {
  auto* taps = engine.scene().FindObjectOfType<DoubleTapJump>();
  ASSERT_NE(taps, nullptr);
  // Run by the detector, as a double tap runs it: the jump can outlive its rider.
  taps->StartCoroutine(player().TapJumpCoroutine({4, 0, 3}));
  // Past the turn and into the flight, so the routine still has movement, a turn and the handing
  // back of control ahead when its rider disappears. The 60 frames after that exceed what is left
  // of it.
  Run(15);
  engine.scene().Destroy(player().gameObject());
  Run(60);
  EXPECT_FALSE(manager().player);
}

TEST_F(TapJumpTest, DoubleTapsOnTheFloorJumpThereAndOtherPressesDoNot) {
  const Vec3 floor(4, 0, 3);
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int jumps;
  } cases[] = {
      {"a double tap", {{true}, {false}, {true}, {false}}, 1},
      {"three quick taps", {{true}, {false}, {true}, {false}, {true}, {false}}, 1},
      {"a second double tap in mid-jump", {{true}, {false}, {true}, {false}, {true}, {false}, {true}, {false}}, 1},
      {"first press held 0.2 s", {{true}, {false, 6}, {true}, {false}}, 0},
      {"second press held 0.2 s", {{true}, {false}, {true}, {false, 6}}, 0},
      {"first press held 5 frames", {{true}, {false, 5}, {true}, {false}}, 1},
      {"a 0.2 s gap between the taps", {{true}, {false}, {true, 6}, {false}}, 1},
      {"a longer gap between the taps", {{true}, {false}, {true, 7}, {false}}, 0},
      {"one tap", {{true}, {false}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player().pogoCount = 2;
    Pointer(floor, c.steps);
    Run(60);  // any jump is over, and the detector idle again
    EXPECT_EQ(2 - player().pogoCount, c.jumps);
    if (c.jumps) {
      EXPECT_NEAR(Pos().x, floor.x, 1e-3);
    }
    // The next case must again start from the middle, whether or not this one jumped.
    player().transform().SetPosition({0, 0.26f, 0});
    Physics::current()->SyncTransforms();
    Run(5);
  }
}

// A power-up hovers over the floor; its trigger sphere takes no press, so a double tap on
// it reaches the floor's tap area below and the jump goes to the floor point behind it.
TEST_F(TapJumpTest, ADoubleTapThroughAHoveringPowerUpJumps) {
  auto* generator = manager().plane->GetComponent<PropGenerator>();
  ASSERT_NE(generator, nullptr);
  ASSERT_FALSE(generator->propPrefabs.empty());
  generator->tRemain = 1e9f;  // no other props
  const Vec3 hover(4, 1.5f, 3);
  GameObject& prop = engine.scene().Instantiate(*generator->propPrefabs.front(), hover, Rotation::identity);
  Physics::current()->SyncTransforms();
  RaycastHit first;
  const Ray ray = Camera::main()->ScreenPointToRay(PixelOf(hover), kScreen);
  ASSERT_TRUE(Physics::current()->Raycast(ray.origin, ray.direction, 1000, first));
  ASSERT_EQ(first.gameObject, &prop) << "the ray meets the power-up first";

  Pointer(hover, {{true}, {false}, {true}, {false}});
  Run(60);
  EXPECT_EQ(player().pogoCount, 1) << "the jump started";
  EXPECT_GT(Pos().x, 3) << "towards the floor point behind the power-up";
}

// A jump is movement: a rider that stood still before it counts its still frames afresh
// from the landing, and is not cut out a moment after it lands.
TEST_F(TapJumpTest, TheStillFramesBeforeAJumpDoNotCountAfterTheLanding) {
  auto log = std::make_shared<MemorySink>();
  Debug::AddSink(log);
  auto stayCuts = [&] {
    int n = 0;
    for (const auto& l : log->lines) n += l == "Start Stay Cut.....";
    return n;
  };
  player().stayMax = 90;
  player().stayCount = 0;
  Run(80);  // still all along
  ASSERT_EQ(stayCuts(), 0);
  Jump({4, 0.26f, 3});
  int frames = 0;
  for (Run(1); player().tapJumping && frames < 200; Run(1)) ++frames;
  ASSERT_FALSE(player().tapJumping) << "landed";
  int still = 0;
  while (stayCuts() == 0 && still < 200) {
    Run(1);
    ++still;
  }
  Debug::RemoveSink(log);
  EXPECT_EQ(stayCuts(), 1);
  EXPECT_EQ(still, 92) << "counted from the landing as from a sawn point";
}

TEST_F(TapJumpTest, ADoubleTapOffTheFloorOrBehindThePausePanelDoesNothing) {
  // Close enough to the edge at 15 for the water beyond it to be in view, so the tap is a real one
  // on the screen that just misses the floor.
  player().transform().SetPosition({13, 0.26f, 0});
  Run(2);
  Vec2 water = PixelOf({17, 0, 2});
  ASSERT_GT(water.x, 0);
  ASSERT_LT(water.x, kScreen.x) << "the water beyond the edge is on the screen";
  Pointer({17, 0, 2}, {{true}, {false}, {true}, {false}});
  Run(50);
  EXPECT_EQ(player().pogoCount, 2) << "off the floor";

  Time::SetTimeScale(0);
  // This point is on the floor, so the pause is the only reason for the taps to fail. Time runs
  // again before the wait, so that a jump merely put off would show up as well.
  Pointer({10, 0, 2}, {{true}, {false}, {true}, {false}});
  Time::SetTimeScale(1);
  Run(50);
  EXPECT_EQ(player().pogoCount, 2) << "paused";
  EXPECT_NEAR(Pos().x, 13, 1e-3);
}
