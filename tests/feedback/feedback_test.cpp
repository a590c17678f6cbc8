/*
 * Steps an Engine frame by frame and checks what tasks, haptics, sound, following and camera zoom
 * have done after a known number of frames. Time moves only through Engine::Frame, so waits are
 * measured in frames: 0.1 s is 3 of them. GoogleTest builds a new fixture for each test, so
 * requests, routines, stored settings and scene objects in the engine member do not carry over
 * from one test to the next.
 */
#include "feedback/audio_holder.hpp"
#include "feedback/cam_holder.hpp"
#include "feedback/co_task.hpp"
#include "feedback/follow_posiition.hpp"
#include "feedback/haptics.hpp"
#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

namespace {
class FeedbackTest : public ::testing::Test {
 protected:
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame();
  }
  // Counts the pulses alone, because the request list also holds requests of another type.
  int Pulses() {
    int n = 0;
    for (const auto& r : engine.haptics().requests()) n += r.type == Haptics::Type::Pulse;
    return n;
  }
  Engine engine;
};

// Adds a step before each suspension, so n steps take n resumes and one more resume lets it end:
// with n = 3 the fourth finishes it. The counter is held by reference across suspensions and must
// outlive the routine.
Routine Count(int& steps, int n) {
  for (int i = 0; i < n; ++i) {
    ++steps;
    co_await NextFrame{};
  }
}
}  // namespace

TEST_F(FeedbackTest, CoTaskRunsFromTheNextFrameAndReportsHowItEnded) {
  int steps = 0;
  std::vector<bool> ends;
  CoTask task(Count(steps, 3), true);
  // The callback's argument tells the two endings apart: false when the routine ran out by itself,
  // true when Stop cut it short.
  task.Finished([&](bool manual) { ends.push_back(manual); });
  EXPECT_TRUE(task.Running());
  EXPECT_EQ(steps, 0) << "the runner advances it from the next frame on";
  Run(5);
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(task.Running());
  EXPECT_EQ(ends, (std::vector<bool>{false}));

  int other = 0;
  CoTask stopped(Count(other, 100), true);
  stopped.Finished([&](bool manual) { ends.push_back(manual); });
  Run(3);
  // The three frames run while paused must not reach the routine, so the count stays at the 3
  // steps made before.
  stopped.Pause();
  Run(3);
  EXPECT_TRUE(stopped.Paused());
  EXPECT_EQ(other, 3);
  // Stopping works on a paused task too and still reports its end, which is why a second entry,
  // true, joins the list.
  stopped.Stop();
  Run(2);
  EXPECT_EQ(other, 3);
  EXPECT_EQ(ends, (std::vector<bool>{false, true}));
}

TEST_F(FeedbackTest, CoTaskNotStartedRunsNothingUntilStart) {
  int steps = 0;
  CoTask task(Count(steps, 1), false);
  Run(2);
  EXPECT_FALSE(task.Running());
  EXPECT_EQ(steps, 0);
  task.Start();
  Run(2);
  EXPECT_EQ(steps, 1);
}

TEST_F(FeedbackTest, HapticKindsGiveTheirPulseCountsATenthOfASecondApart) {
  struct Case {
    bool impact;
    int type, pulses;
  } cases[] = {{true, 0, 1}, {true, 1, 2}, {true, 2, 3}, {false, 0, 1}, {false, 1, 2}, {false, 2, 3},
               {true, 3, 0}, {false, 5, 0}, {false, -1, 0}};
  // Types 0, 1 and 2 give one, two and three pulses for both functions. Numbers outside that
  // range, negative ones included, must leave no request at all.
  for (const auto& c : cases) {
    engine.haptics().ClearRequests();
    engine.Frame();
    if (c.impact)
      Utils::HapticImpact(c.type);
    else
      Utils::HapticNotification(c.type);
    // Twelve frames last 0.4 s, enough for three pulses spread over 0.2 s and the wait after the
    // last.
    Run(12);
    EXPECT_EQ(Pulses(), c.pulses) << (c.impact ? "impact " : "notification ") << c.type;
    // A known type leaves one request more than its pulses: type 2 gives 3 pulses and 4 requests.
    EXPECT_EQ(engine.haptics().requests().size(), static_cast<std::size_t>(c.pulses ? c.pulses + 1 : 0));
  }
  // Three pulses span 0.2 s between the first and the last.
  engine.haptics().ClearRequests();
  Utils::HapticImpact(2);
  Run(12);
  std::vector<std::int64_t> frames;
  for (const auto& r : engine.haptics().requests())
    if (r.type == Haptics::Type::Pulse) frames.push_back(r.frame);
  ASSERT_EQ(frames.size(), 3u);
  // 0.2 s at 3 frames per tenth of a second makes 6 frames.
  EXPECT_EQ(frames[2] - frames[0], 6);
}

TEST_F(FeedbackTest, PulsesRunOnWhileGameTimeStandsStill) {
  Run(1);
  // The waits between pulses must not follow the scaled clock: at scale 0 it never advances, so
  // the second pulse would not come.
  Time::SetTimeScale(0);  // as after a loss
  Utils::HapticNotification(1);
  Run(8);  // two pulses and their waits, 0.1 s each
  std::vector<std::int64_t> frames;
  for (const auto& r : engine.haptics().requests())
    if (r.type == Haptics::Type::Pulse) frames.push_back(r.frame);
  ASSERT_EQ(frames.size(), 2u) << "both pulses of the warning, with the game stopped";
  EXPECT_EQ(frames[1] - frames[0], 3);
  EXPECT_EQ(engine.routines().count(), 0u) << "nothing left to fire once time runs again";
}

TEST_F(FeedbackTest, ToggleHapticZeroStopsThePulsesButNotTheWaits) {
  engine.store().SetInt("ToggleHaptic", 0);
  Utils::HapticNotification(2);
  // The routine is started although the setting is 0; what the setting holds back is its requests,
  // as the empty list after twelve frames shows.
  EXPECT_EQ(engine.routines().count(), 1u);
  Run(12);
  EXPECT_TRUE(engine.haptics().requests().empty());
  EXPECT_FALSE(HapticAndroid::HapticFeedback());
}

TEST_F(FeedbackTest, AudioHolderCopiesRemoveThemselvesAndPlaySoundHonoursTheBusyCheck) {
  Scene& scene = engine.scene();
  auto clip = std::make_shared<const AudioClip>("tone", 48000, std::vector<float>(24000, 0.2f));
  auto build = [clip](Scene& s) {
    GameObject& go = s.CreateObject("AudioHolder");
    go.tag = "Audio";
    go.AddComponent<AudioSource>();
    // The same clip fills each slot, so the checks rest on the number of voices and not on which
    // sound was picked.
    go.AddComponent<AudioHolder>().sounds = {clip, clip, clip, clip};
  };
  scene.Build(build);
  AudioHolder* first = scene.FindObjectOfType<AudioHolder>();
  // Reloading builds the scene again and with it a second holder beside the surviving first one.
  // The frames that follow give the copy time to remove itself, and the pointer to the first
  // holder must stay valid.
  scene.ReloadScene();
  Run(2);
  auto holders = scene.FindObjectsOfType<AudioHolder>();
  ASSERT_EQ(holders.size(), 1u);
  EXPECT_EQ(holders[0], first);

  first->PlaySound(AudioHolder::SFX::Smoke, true);
  first->PlaySound(AudioHolder::SFX::Smoke, true);
  EXPECT_EQ(engine.mixer().VoiceCount(), 1) << "busy: the second is dropped";
  first->PlaySound(AudioHolder::SFX::Drop, false);
  EXPECT_EQ(engine.mixer().VoiceCount(), 2) << "no check: plays over it";
}

TEST_F(FeedbackTest, FollowCopiesOnlyTheFlaggedAxesAndTurnPicksThem) {
  Scene& scene = engine.scene();
  GameObject& target = scene.CreateObject("Player");
  GameObject& rig = scene.CreateObject("Rig");
  auto& f = rig.AddComponent<FollowPosiition>();
  f.transTarget = &target;
  rig.transform().SetPosition({1, 2, 3});
  target.transform().SetPosition({7, 8, 9});
  Run(1);
  EXPECT_EQ(rig.transform().position(), Vec3(1, 2, 3)) << "all flags start off";
  f.copyX = f.copyZ = true;
  Run(1);
  EXPECT_EQ(rig.transform().position(), Vec3(7, 2, 9));
  // Turn sets all three flags anew: a y of 0.9 switches X off and keeps Z, and Y comes on although
  // it was never set before.
  f.Turn({0, 0.9f, 0});
  EXPECT_FALSE(f.copyX);
  EXPECT_TRUE(f.copyY && f.copyZ);
  f.Turn({0, -1.5f, 0});
  EXPECT_TRUE(f.copyX && f.copyY);
  EXPECT_FALSE(f.copyZ);
  // An infinite angle must not switch Z back on; it was already off from the turn before.
  f.Turn({0, INFINITY, 0});
  EXPECT_FALSE(f.copyZ);
}

TEST_F(FeedbackTest, CamHolderZoomsWithTheCommaAndDotKeys) {
  GameObject& cam = engine.scene().CreateObject("Cam");
  cam.AddComponent<CamHolder>();
  // A key stays held until its KeyUp, so one call zooms through all ten frames: 10 steps of -0.1
  // take z from 0 to -1.
  engine.input().KeyDown(",");
  Run(10);
  EXPECT_NEAR(cam.transform().localPosition().z, -1.0f, 1e-5f);
  engine.input().KeyDown(".");
  Run(5);
  EXPECT_NEAR(cam.transform().localPosition().z, -1.0f, 1e-5f) << "both together cancel out";
  engine.input().KeyUp(",");
  // With the comma released the dot acts alone, and 5 steps of +0.1 bring z from -1 to -0.5.
  Run(5);
  EXPECT_NEAR(cam.transform().localPosition().z, -0.5f, 1e-5f);
}
