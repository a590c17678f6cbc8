#include "hosts/common/run_options.hpp"
#include "hosts/common/scene_choice.hpp"
#include "hosts/common/script_player.hpp"
#include "hosts/common/start_hold.hpp"
#include "hosts/common/state_writer.hpp"
#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
const Vec2 kScreen{540, 960};

// What a window records: nothing in the first frame (it runs under the start screen), then a
// lap of stick input and a double tap.
EngineConfig Config() {
  EngineConfig c;
  c.seed = 3;
  c.sound = ClipLibrary::Sound::Silent;
  return c;
}

const char* const kRecorded =
    "1 place Player 0 -3\n"
    "1 stick 1 0\n"
    "31 stick 0 1\n"
    "61 stick -1 0\n"
    "80 tap 1 1\n"
    "91 stick 0 -1\n"
    "121 stick 0 0\n";

struct Match {
  std::string err;
  Engine engine;
  ScriptPlayer player;
  int frames = 0;

  explicit Match(const std::string& script)
      : engine(Config()),
        player(Script::Parse(script, "script", err).value(), engine, kScreen) {
    engine.input().SetScreenSize(kScreen);
    engine.store().SetInt("Level", 1);
    RunOptions run;
    run.level = 1;
    engine.scene().Build(SceneBuilder(run));
  }
  // One host tick with `due` frames owed by the pacer.
  void Tick(StartHold& hold, int due) {
    for (int n = hold.Allowed(due, frames); n > 0; --n) {
      player.BeforeFrame(frames);
      engine.Frame();
      EXPECT_TRUE(player.AfterFrame(frames, err)) << err;
      ++frames;
    }
  }
};

TEST(StartHold, HostsThatDoNotWaitStepEveryFrameDue) {
  StartHold hold;
  EXPECT_FALSE(hold.waiting());
  for (int due : {0, 1, 3}) EXPECT_EQ(hold.Allowed(due, 0), due);
  EXPECT_EQ(hold.Allowed(2, 500), 2);
  EXPECT_FALSE(hold.Begin());  // nothing to start: the input goes on to the game
}

// The first frame sets the level out under the start screen (rivals placed, floor scaled); no
// other runs, however long the player waits, so game time stands still until the tap.
TEST(StartHold, WaitingRunsOnlyTheFirstFrameThenEverythingDueAfterTheTap) {
  Match held(kRecorded);
  StartHold hold(true);
  ASSERT_TRUE(hold.waiting());
  for (int tick = 0; tick < 300; ++tick) held.Tick(hold, tick % 3);
  EXPECT_EQ(held.frames, 1);
  const double waited = held.engine.clock().time();
  const std::string before = StateWriter::Text(held.engine);
  for (int tick = 0; tick < 50; ++tick) held.Tick(hold, 1);
  EXPECT_EQ(held.engine.clock().time(), waited);
  EXPECT_EQ(StateWriter::Text(held.engine), before);

  EXPECT_TRUE(hold.Begin());
  EXPECT_FALSE(hold.waiting());
  EXPECT_FALSE(hold.Begin());  // later taps are the game's
  held.Tick(hold, 2);
  EXPECT_EQ(held.frames, 3);
  EXPECT_GT(held.engine.clock().time(), waited);
}

// A session played after a long wait ends exactly where the headless runner, which never
// waits, ends with the same script: the wait leaves no trace in frames or random numbers.
TEST(StartHold, ASessionAfterAWaitReplaysToTheSameEndWithoutOne) {
  constexpr int kFrames = 200;
  Match headless(kRecorded);
  StartHold none;
  while (headless.frames < kFrames) headless.Tick(none, 1);

  for (int wait : {0, 1, 7, 400}) {
    SCOPED_TRACE(wait);
    Match window(kRecorded);
    StartHold hold(true);
    for (int tick = 0; tick < wait; ++tick) window.Tick(hold, 3);
    hold.Begin();
    while (window.frames < kFrames) window.Tick(hold, 1);
    EXPECT_EQ(StateWriter::Text(window.engine), StateWriter::Text(headless.engine));
  }
}
}  // namespace
