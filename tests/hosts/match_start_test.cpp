#include "characters/autopilot.hpp"
#include "hosts/common/match_start.hpp"
#include "match/manager.hpp"
#include "platform/analytics/analytics_client.hpp"
#include "platform/math/random.hpp"
#include "platform/store/store.hpp"
#include "platform/ui/text.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {
// What the hooks saw of the engine: the stored level (0 when none) and whether the scene
// had any objects yet.
struct Seen {
  int level = -1;
  bool sceneEmpty = false;
};
Seen Look(Engine& engine) { return {engine.store().GetInt("Level", 0), engine.scene().objects().empty()}; }

// A level from the run is written between the two hooks, so a host can tell what its data
// folder held from what the run asked, and the scene built after both plays that level.
TEST(StartMatch, StoresTheRunsLevelBetweenTheHooksAndBeforeTheScene) {
  struct Case {
    const char* name;
    std::optional<int> stored, run;
    int seenLoaded, seenReady;
  };
  const Case cases[] = {
      {"no level anywhere", std::nullopt, std::nullopt, 0, 0},
      {"the folder's level", 4, std::nullopt, 4, 4},
      {"the run's level over the folder's", 4, 6, 4, 6},
      {"the run's level in an empty folder", std::nullopt, 9, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.stored) Store(dir.path).SetInt("Level", *c.stored);
    RunOptions run;
    run.level = c.run;
    HostSetup host;
    host.dataDir = dir.path;
    host.screen = {540, 960};
    Seen loaded, ready;
    host.loaded = [&](Engine& e) { loaded = Look(e); };
    host.ready = [&](Engine& e) { ready = Look(e); };
    std::optional<Engine> slot;
    Engine& engine = StartMatch(slot, run, host);
    ASSERT_EQ(&engine, &*slot);
    EXPECT_EQ(loaded.level, c.seenLoaded);
    EXPECT_EQ(ready.level, c.seenReady);
    EXPECT_TRUE(loaded.sceneEmpty);
    EXPECT_TRUE(ready.sceneEmpty);

    engine.Frame();
    Manager* manager = engine.scene().FindObjectOfType<Manager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->levelTxt.get(), nullptr);
    EXPECT_EQ(manager->levelTxt->text, "Level - " + std::to_string(c.seenReady == 0 ? 1 : c.seenReady));
    // Written through to the folder, as the next launch reads it.
    EXPECT_EQ(Store(dir.path).GetInt("Level", 0), c.seenReady);
  }
}

// The run's seed wins; without one the host's default is the seed, and both generators
// start from it. The clips are silent only for a host that asks, and the screen is the host's.
TEST(StartMatch, TakesTheSeedClipsAndScreenFromTheHostUnlessTheRunSaysOtherwise) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> runSeed;
    std::uint64_t hostSeed, expected;
    ClipLibrary::Sound sound;
    Vec2 screen;
  };
  const Case cases[] = {
      {"the host's default seed, silent", std::nullopt, 7, 7, ClipLibrary::Sound::Silent, {540, 960}},
      {"the run's seed, heard", 3, 7, 3, ClipLibrary::Sound::Heard, {1080, 1920}},
      {"seed 0 from the run is a seed", 0, 7, 0, ClipLibrary::Sound::Silent, {540, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions run;
    run.seed = c.runSeed;
    HostSetup host;
    host.seed = c.hostSeed;
    host.sound = c.sound;
    host.screen = c.screen;
    float first = -1, shuffled = -1;
    host.ready = [&](Engine&) {
      first = Random::Engine().Value();
      shuffled = Random::Shuffle().Value();
    };
    std::optional<Engine> slot;
    Engine& engine = StartMatch(slot, run, host);
    EXPECT_EQ(first, Rng(c.expected).Value());
    EXPECT_EQ(shuffled, Rng(c.expected).Value());
    EXPECT_EQ(engine.clips().sound(), c.sound);
    EXPECT_EQ(engine.input().screenSize(), c.screen);
  }
}

// The events file goes where the host says, else beside the store in the data folder.
TEST(StartMatch, WritesEventsWhereTheHostSays) {
  TempDir dir;
  HostSetup host;
  host.dataDir = dir.path / "data";
  std::optional<Engine> slot;
  EXPECT_EQ(StartMatch(slot, RunOptions{}, host).analytics().path(), host.dataDir / AnalyticsClient::kFileName);
  host.eventsFile = dir.path / "run.events";
  EXPECT_EQ(StartMatch(slot, RunOptions{}, host).analytics().path(), host.eventsFile);
}

// The run options choose what the scene starts with; a second start replaces the first
// engine in the slot.
TEST(StartMatch, BuildsTheSceneTheRunChoosesAndReplacesAnEarlierEngine) {
  auto autopilotOn = [](Engine& e) {
    for (Autopilot* a : e.scene().FindObjectsOfType<Autopilot>(true))
      if (a->active) return true;
    return false;
  };
  std::optional<Engine> slot;
  RunOptions run;
  Engine& first = StartMatch(slot, run, HostSetup{});
  EXPECT_FALSE(autopilotOn(first));
  run.autopilot = true;
  Engine& second = StartMatch(slot, run, HostSetup{});
  EXPECT_EQ(Engine::current(), &second);
  EXPECT_TRUE(autopilotOn(second));
}
}  // namespace
