// The flight runner: arcs, arrivals in order, moving and vanished destinations.
#include "characters/bezier_component_class.hpp"
#include "characters/play_bezier.hpp"
#include "platform/engine/engine.hpp"
#include "platform/math/random.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The tests launch objects on arcs with a PlayBezier runner and check when each flight lands, in
// what order and at which position. A test adds flights with AddAnim, giving the flown object, the
// destination, an arc height and a speed, then steps the engine. Progress t grows by speed times
// 1/30 second per frame and the flight arrives at 1, so speed 2 takes 15 frames. Arrival fires
// myEvent, whose listener here notes the name and the frame. The last two tests drive a single
// flight object directly, without a runner.
class PlayBezierTest : public ::testing::Test {
 protected:
  PlayBezierTest() {
    GameObject& go = engine.scene().CreateObject("Runner");
    runner = &go.AddComponent<PlayBezier>();
    runner->myEvent.push_back([this] {
      // During the event, curItem is the flight that has just arrived, so the listener needs no
      // argument. The flown object may be destroyed by then, hence the null check before its name
      // is read.
      Transform* flown = runner->curItem->orginalTransform.get();
      arrivals.push_back(flown ? flown->gameObject().name : "(gone)");
      frames.push_back(Time::frameCount());
    });
  }
  GameObject& At(const char* name, Vec3 p) {
    GameObject& go = engine.scene().CreateObject(name);
    go.transform().SetPosition(p);
    return go;
  }
  void Run(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }

  Engine engine;
  PlayBezier* runner = nullptr;
  std::vector<std::string> arrivals;
  std::vector<int> frames;
};
}  // namespace

TEST_F(PlayBezierTest, FlightsArrivingInTheSameFrameRunTheEventInTheOrderAdded) {
  // At speed 2, B and A both reach t = 1 in frame 15, while Slow at speed 1 is only at 0.5 and
  // stays in L. B is added before A, so sorting by name would not pass.
  GameObject& target = At("Target", {10, 0, 0});
  runner->AddAnim(At("B", {0, 0, 0}), target, 3, 2);
  runner->AddAnim(At("A", {0, 0, 5}), target, 1, 2);
  runner->AddAnim(At("Slow", {0, 0, 0}), target, 3, 1);
  Run(15);
  ASSERT_EQ(arrivals, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(frames[0], frames[1]);
  EXPECT_EQ(runner->L.size(), 1u);
  Run(15);
  EXPECT_EQ(arrivals.back(), "Slow");
  EXPECT_TRUE(runner->L.empty());
}

TEST_F(PlayBezierTest, TheArcRisesByHalfItsHeightHalfwayAndEndsOnAMovingDestination) {
  GameObject& target = At("Target", {8, 0, 0});
  GameObject& flown = At("Flown", {0, 0, 0});
  runner->AddAnim(flown, target, 4, 1);
  Run(15);  // t = 0.5 on a destination that has not moved: B(0.5) lies h/2 above the middle
  EXPECT_NEAR(flown.transform().position().x, 4, 1e-4);
  EXPECT_NEAR(flown.transform().position().y, 2, 1e-4);
  // The target moves 0.3 before each frame and stops moving once the flight has landed, so the two
  // positions can be compared exactly. The z > 4 check needs at least 14 moves (13 give 3.9),
  // which rules out an early landing.
  for (int i = 0; i < 15 && arrivals.empty(); ++i) {
    target.transform().SetPosition(target.transform().position() + Vec3(0, 0, 0.3f));
    Run(1);
  }
  ASSERT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(flown.transform().position(), target.transform().position());
  EXPECT_GT(target.transform().position().z, 4);
}

TEST_F(PlayBezierTest, AFlightWhoseDestinationHasGoneArrivesAtOnceAndStopsMoving) {
  GameObject& target = At("Target", {8, 0, 0});
  GameObject& flown = At("Flown", {0, 0, 0});
  runner->AddAnim(flown, target, 3, 2);
  // Four frames at speed 2 put t at about 0.27, well before a normal arrival, so the arrival seen
  // later can only come from the missing destination.
  Run(4);
  engine.scene().Destroy(target);
  Run(1);  // removed at the end of this frame
  Vec3 where = flown.transform().position();
  EXPECT_TRUE(arrivals.empty());
  Run(1);
  ASSERT_EQ(arrivals.size(), 1u);
  // curItem can still be read after its flight has left L, and invalid tells a listener that there
  // was no destination to land on.
  EXPECT_TRUE(runner->curItem->invalid);
  EXPECT_EQ(flown.transform().position(), where);
  EXPECT_TRUE(runner->L.empty());
}

TEST_F(PlayBezierTest, FreezeColliderFreezesNothingWhenTheDestinationHasGone) {
  GameObject& target = At("Target", {8, 0, 0});
  GameObject& flown = At("Flown", {0, 0, 0});
  // Assigning the list replaces the fixture's recording listener, so arrivals stays empty here and
  // only L shows that the flight ended.
  runner->myEvent = {[this] { runner->FreezeCollider(); }};
  runner->AddAnim(flown, target, 3, 2);
  Run(2);
  engine.scene().Destroy(target);
  Run(2);
  EXPECT_TRUE(runner->L.empty());
  EXPECT_TRUE(flown.alive()) << "FreezeCollider leaves the stray flown object alone";
}

TEST_F(PlayBezierTest, SimpleDestroyRemovesTheArrivedObject) {
  GameObject& target = At("Target", {2, 0, 0});
  // A Ref turns empty when its object is removed, so it can be tested afterwards, where a plain
  // reference would dangle. Speed 30 covers the whole arc in about one frame, and the second frame
  // leaves room for the removal.
  Ref<GameObject> flown = &At("Flown", {0, 0, 0});
  runner->myEvent = {[this] { runner->SimpleDestroy(); }};
  runner->AddAnim(*flown, target, 1, 30);
  Run(2);
  EXPECT_FALSE(flown);
}

TEST_F(PlayBezierTest, APuffFlightFliesAtTheDefaultSpeedAndShowsItsObjectOnArrival) {
  GameObject& target = At("Target", {2, 0, 0});
  GameObject& puff = At("Puff", {2, 0, 0});
  puff.SetActive(false);
  runner->AddAnimWithPuff(At("Flown", {0, 0, 0}), target, 1, &puff);
  EXPECT_EQ(runner->L[0].speed, BezierComponentClass::kDefaultSpeed);
  // After 14 frames at a speed of 2, t would be 0.93 and the puff must still be hidden; frame 15
  // brings it to 1.
  Run(14);
  EXPECT_FALSE(puff.activeSelf());
  Run(1);
  EXPECT_TRUE(puff.activeSelf());
  EXPECT_EQ(arrivals.size(), 1u);
}

// No frame runs between AddComponent and the check, so a new runner takes over the shared
// reference as soon as it is added. The earlier runner is still in the scene but no longer the
// shared one.
TEST_F(PlayBezierTest, TheRunnerMadeLastIsTheSharedOne) {
  EXPECT_EQ(PlayBezier::i.get(), runner);
  GameObject& later = engine.scene().CreateObject("Later");
  auto& second = later.AddComponent<PlayBezier>();
  EXPECT_EQ(PlayBezier::i.get(), &second);
}

TEST(BezierComponentClass, SpinSeedsShareOneSignAndLieBetweenOneAndTwo) {
  Engine engine;
  GameObject& a = engine.scene().CreateObject("A");
  GameObject& b = engine.scene().CreateObject("B");
  bool seen[2] = {false, false};
  for (int i = 0; i < 40; ++i) {
    BezierComponentClass f(a, b, 2, 1);
    Vec3 s = f.rotSeed;
    bool negative = s.x < 0;
    // The bool serves as an index: 0 for a positive seed, 1 for a negative one. If both signs are
    // equally likely, 40 draws all alike have a chance of about 2 in 10^12.
    seen[negative] = true;
    for (float c : {s.x, s.y, s.z}) {
      EXPECT_EQ(c < 0, negative);
      EXPECT_GE(std::abs(c), 1.0f);
      EXPECT_LE(std::abs(c), 2.0f);
    }
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "both signs come up";
}

TEST(BezierComponentClass, TickTimeAdvancesWithoutMovingAndCurrentRotSpins) {
  Engine engine;
  GameObject& a = engine.scene().CreateObject("A");
  GameObject& b = engine.scene().CreateObject("B");
  b.transform().SetPosition({4, 0, 0});
  BezierComponentClass f(a, b, 2, 3);
  // One frame has to pass first so that there is a frame time to advance by: speed 3 times 1/30
  // gives t = 0.1. A seed of 1.5 would then give 1.5 * 0.1 * 180 = 27 degrees.
  engine.Frame();
  f.TickTime();
  EXPECT_NEAR(f.t, 0.1f, 1e-6);
  EXPECT_EQ(a.transform().position(), Vec3(0));
  EXPECT_NEAR(f.CurrentRot().y, f.rotSeed.y * 0.1f * 180, 1e-3);
  // Adding a NaN step would make t NaN too, and a comparison such as t >= 1 is then false for
  // good. Ending at exactly 1 lets the flight finish.
  f.speed = std::numeric_limits<float>::quiet_NaN();
  f.TickTime();
  EXPECT_EQ(f.t, 1) << "a flight without a number for its speed ends rather than hanging";
}
