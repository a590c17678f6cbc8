/*
 * Drives coroutines, delayed calls and the clock through a real Engine, one Frame() at a time, and
 * checks the frame in which each step lands. A frame is 1/30 s of unscaled time, so waits in
 * seconds turn into exact frame counts. Most tests run one frame first, which makes the current
 * index 0, then start a routine whose body records Time::frameCount() in a vector held by the
 * test. That vector is passed by reference and must outlive the routine's last step.
 */
#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class RoutineTest : public ::testing::Test {
 protected:
  // Runs frames until `frames` have passed; returns the frame index of each step marker.
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame();
  }
  Engine engine;
  // These references point into `engine`, so it has to be declared, and thus built, before them.
  Scene& scene = engine.scene();
  Routines& routines = engine.routines();
  std::vector<int> steps;  // frame index at each step
};

// Records n steps but needs n resumes after the start: the last one only leaves the loop and ends
// the routine.
Routine Stepper(std::vector<int>& steps, int n) {
  for (int i = 0; i < n; ++i) {
    steps.push_back(Time::frameCount());
    co_await NextFrame{};
  }
}

Routine Waiter(std::vector<int>& steps, float seconds) {
  steps.push_back(Time::frameCount());
  co_await WaitSeconds{seconds};
  steps.push_back(Time::frameCount());
}

Routine RealtimeWaiter(std::vector<int>& steps, float seconds) {
  steps.push_back(Time::frameCount());
  co_await WaitSecondsRealtime{seconds};
  steps.push_back(Time::frameCount());
}
}  // namespace

TEST_F(RoutineTest, NextFrameResumesOncePerFrameAfterRunningItsFirstStepAtOnce) {
  engine.Frame();  // frame 0
  routines.Start(Stepper(steps, 3));
  EXPECT_EQ(steps, (std::vector<int>{0}));
  // Frames 1 and 2 record steps; frame 3 resumes the body once more, and it ends without
  // recording.
  Run(3);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2}));
}

TEST_F(RoutineTest, DeferredStartRunsItsFirstStepNextFrame) {
  engine.Frame();
  // The last argument puts off the first step; the handle already counts as running before any of
  // the body has run.
  auto h = routines.Start(Stepper(steps, 1), nullptr, false);
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(h.Running());
  Run(1);
  EXPECT_EQ(steps, (std::vector<int>{1}));
}

TEST_F(RoutineTest, WaitSecondsCountsGameTime) {
  engine.Frame();  // frame 0 at t = 1/30
  routines.Start(Waiter(steps, 1.0f));
  // 1 s is 30 frames. The 10 spare frames let a late resume show up as a wrong difference rather
  // than a missing step.
  Run(40);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[1] - steps[0], 30);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsTimedWaitsButNotFrameWaits) {
  engine.Frame();
  std::vector<int> frameSteps;
  routines.Start(Waiter(steps, 0.5f));
  routines.Start(Stepper(frameSteps, 100));
  Time::SetTimeScale(0);
  Run(60);
  EXPECT_EQ(steps.size(), 1u) << "game time stood still";
  // One step at the start plus one in each of the 60 frames, although game time did not move.
  EXPECT_EQ(frameSteps.size(), 61u);
  Time::SetTimeScale(1);
  // 0.5 s is 15 frames; one more is allowed for rounding.
  Run(16);
  EXPECT_EQ(steps.size(), 2u);
}

// The slowed case tells the clocks apart: 0.1 s takes 3 frames of unscaled time but would take 6
// of game time at scale 0.5. A wait of 0 s still gives up one frame.
TEST_F(RoutineTest, WaitSecondsRealtimeCountsUnscaledTimeWhateverTheScale) {
  struct Case {
    const char* what;
    float scale, seconds;
    int frames;
  } cases[] = {{"running", 1, 1, 30}, {"stood still", 0, 1, 30}, {"slowed", 0.5f, 0.1f, 3}, {"no wait", 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    steps.clear();
    engine.Frame();
    Time::SetTimeScale(c.scale);
    routines.Start(RealtimeWaiter(steps, c.seconds));
    Run(c.frames - 1);
    EXPECT_EQ(steps.size(), 1u) << "not before its time";
    Run(1);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1] - steps[0], c.frames);
    Time::SetTimeScale(1);
  }
}

TEST_F(RoutineTest, RoutineOwnedByAnObjectStopsSilentlyWhenItIsRemoved) {
  GameObject& owner = scene.CreateObject("owner");
  struct Runner : Behaviour {};
  auto& b = owner.AddComponent<Runner>();
  engine.Frame();
  bool finishedManual = false;
  auto h = b.StartCoroutine(Stepper(steps, 100));
  // The flag is true when a routine is ended from outside, and removal of the owner counts as
  // that.
  h.OnFinished([&](bool manual) { finishedManual = manual; });
  Run(2);
  scene.Destroy(owner);
  Run(3);
  // The removal happens at the end of frame 3, after that frame's routine phase.
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3})) << "no step after the removal frame";
  EXPECT_FALSE(h.Running());
  EXPECT_TRUE(finishedManual);
}

TEST_F(RoutineTest, RoutineStopsWhenItsObjectIsDeactivatedAndStaysStopped) {
  GameObject& parent = scene.CreateObject("parent");
  GameObject& owner = scene.CreateObject("owner");
  owner.transform().SetParent(&parent.transform());
  auto h = routines.Start(Stepper(steps, 100), &owner);
  Run(2);
  // Both switches happen between two frames, so the routine must be stopped by the deactivation
  // itself; a check made once per frame would find the owner active again. Switching off the
  // parent is enough, as the owner is then inactive in the hierarchy.
  parent.SetActive(false);
  parent.SetActive(true);
  Run(3);
  EXPECT_EQ(steps.size(), 3u);
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, RoutineThatRemovesItsOwnObjectEndsSafely) {
  GameObject& owner = scene.CreateObject("owner");
  Ref<GameObject> ref(owner);
  auto body = [](Scene& s, Ref<GameObject> self, std::vector<int>& steps) -> Routine {
    co_await NextFrame{};
    steps.push_back(1);
    // The owner goes while this body is still executing. A coroutine frame may be destroyed only
    // when suspended, so the release has to wait for the next co_await.
    s.DestroyImmediate(*self);
    steps.push_back(2);  // the step still finishes; the routine never resumes after it
    co_await NextFrame{};
    steps.push_back(3);
  };
  auto h = routines.Start(body(scene, ref, steps), &owner);
  Run(3);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  EXPECT_FALSE(h.Running());
  EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, SceneLevelRoutineOutlivesObjectsAndReloads) {
  scene.Build([](Scene& s) { s.CreateObject("level"); });
  // With no owner given, the routine is not tied to any object that the reload removes.
  auto h = routines.Start(Stepper(steps, 5));
  scene.ReloadScene();
  Run(5);
  EXPECT_EQ(steps.size(), 5u);
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, WaitsForAnotherRoutineAndNestedRoutines) {
  std::vector<std::string> log;
  auto inner = [](std::vector<std::string>& log) -> Routine {
    log.push_back("inner start");
    co_await WaitSeconds{0.2f};
    log.push_back("inner end");
  };
  // A lambda coroutine reads its captures from the closure object, not from its own frame, so
  // `outer` must stay a named local while the routine runs.
  auto outer = [&](RoutineHandle other) -> Routine {
    co_await other;
    log.push_back("after other");
    co_await inner(log);
    log.push_back("after nested");
  };
  engine.Frame();
  RoutineHandle first = routines.Start(inner(log));
  routines.Start(outer(first));
  // Each inner wait of 0.2 s is 6 frames, so both fit well within 30.
  Run(30);
  EXPECT_EQ(log, (std::vector<std::string>{"inner start", "inner end", "after other", "inner start",
                                           "inner end", "after nested"}));
}

TEST_F(RoutineTest, StopPauseAndUnpause) {
  engine.Frame();
  auto h = routines.Start(Stepper(steps, 100));
  std::vector<bool> finished;
  h.OnFinished([&](bool manual) { finished.push_back(manual); });
  h.Pause();
  Run(5);
  EXPECT_EQ(steps.size(), 1u);
  EXPECT_TRUE(h.Paused());
  h.Unpause();
  // Paused frames are not made up for: 1 step from the start plus 2 now gives 3.
  Run(2);
  EXPECT_EQ(steps.size(), 3u);
  h.Stop();
  Run(2);
  EXPECT_EQ(steps.size(), 3u);
  EXPECT_EQ(finished, (std::vector<bool>{true}));

  auto done = routines.Start(Stepper(steps, 1));
  std::vector<bool> natural;
  done.OnFinished([&](bool manual) { natural.push_back(manual); });
  // The first frame runs off the end of the body, so the callback gets false: a natural end,
  // unlike the Stop() above.
  Run(2);
  EXPECT_EQ(natural, (std::vector<bool>{false}));
}

TEST_F(RoutineTest, WaitUntilResumesInTheFirstLaterFrameItHolds) {
  engine.Frame();
  bool flag = false;
  auto body = [&]() -> Routine {
    co_await WaitUntil{[&] { return flag; }};
    steps.push_back(Time::frameCount());
  };
  routines.Start(body());
  Run(3);
  // Set after frame 3, so the condition is first seen to hold in frame 4.
  flag = true;
  Run(1);
  EXPECT_EQ(steps, (std::vector<int>{4}));
}

TEST(DelayedCallsTest, InvokeWaitsGameTimeAndHoldsAtTimeScaleZero) {
  Engine engine;
  std::vector<int> at;
  engine.Frame();
  Time::Invoke([&] { at.push_back(Time::frameCount()); }, 1.0f);
  for (int i = 0; i < 10; ++i) engine.Frame();
  Time::SetTimeScale(0);
  for (int i = 0; i < 100; ++i) engine.Frame();
  EXPECT_TRUE(at.empty());
  Time::SetTimeScale(1);
  for (int i = 0; i < 25; ++i) engine.Frame();
  ASSERT_EQ(at.size(), 1u);
  // Due 30 game frames after frame 0: 10 pass, 100 stand still, 20 more are needed, hence 0 + 10 +
  // 100 + 20 = 130.
  EXPECT_EQ(at[0], 130);
}

TEST(DelayedCallsTest, CallsTiedToARemovedComponentAreDropped) {
  Engine engine;
  struct B : Behaviour {};
  GameObject& go = engine.scene().CreateObject("go");
  auto& b = go.AddComponent<B>();
  int calls = 0;
  b.Invoke([&] { ++calls; }, 0.1f);
  // The same delay without an owner, as a control: this is the one call that still arrives after
  // the component is gone.
  Time::Invoke([&] { ++calls; }, 0.1f);
  engine.scene().Destroy(go);
  for (int i = 0; i < 10; ++i) engine.Frame();
  EXPECT_EQ(calls, 1);
}

TEST(DelayedCallsTest, DestroyAfterRemovesAtTheDueFrame) {
  Engine engine;
  engine.Frame();
  GameObject& go = engine.scene().CreateObject("splinter");
  Ref<GameObject> ref(go);
  DestroyAfter(go, 3.0f);
  // 3 s is 90 frames, so the object must survive 89 and be gone after the next.
  for (int i = 0; i < 89; ++i) engine.Frame();
  EXPECT_TRUE(ref);
  engine.Frame();
  EXPECT_FALSE(ref);
}

TEST(ClockTest, RefusesNegativeAndNaNTimeScales) {
  Engine engine;
  Time::SetTimeScale(-1);
  Time::SetTimeScale(std::nanf(""));
  // Both bad values are ignored rather than clamped, so the starting scale of 1 stays.
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Time::SetTimeScale(0);
  engine.Frame();
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(Time::time(), 0.0f);
}
