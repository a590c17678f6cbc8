/*
 * Builds an engine from the run options, with the host's settings filling the gaps, and calls the
 * host's hooks between the steps.
 */
#include "hosts/common/match_start.hpp"

#include "hosts/common/scene_choice.hpp"
#include "hosts/common/split_worker_client.hpp"

Engine& StartMatch(std::optional<Engine>& slot, const RunOptions& run, const HostSetup& host) {
  EngineConfig config;
  config.seed = run.seed.value_or(host.seed);
  config.dataDir = host.dataDir;
  config.eventsFile = host.eventsFile;
  config.sound = host.sound;
  // An engine already in the slot is destroyed here, so references to it are dead from this line
  // on.
  Engine& engine = slot.emplace(config);
  if (host.splitWorker && !engine.jobs().threaded()) engine.jobs().SetRemote(StartSplitWorker());
  engine.input().SetScreenSize(host.screen);
  if (host.loaded) host.loaded(engine);
  // The scene reads the level as it builds.
  if (run.level) engine.store().SetInt("Level", *run.level);
  if (host.ready) host.ready(engine);
  engine.scene().Build(SceneBuilder(run));
  return engine;
}
