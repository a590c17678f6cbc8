/*
 * Picks the function that fills the scene; a build without POGOSAW_MINING yields the arena for
 * every scene name.
 */
#include "hosts/common/scene_choice.hpp"

#include "characters/autopilot.hpp"
#include "content/arena.hpp"
#if POGOSAW_MINING
#include "content/mining.hpp"
#endif
#include "cutting/cut_hole.hpp"

Scene::Builder SceneBuilder(const RunOptions& options) {
#if POGOSAW_MINING
  if (options.scene == "mining") return Content::BuildMining;
#endif
  // Copied out so the builder can outlive `options` and run again on a reload.
  const bool devCutter = options.devCutter;
  const bool autopilot = options.autopilot;
  return [devCutter, autopilot](Scene& s) {
    Content::BuildArena(s);
    if (devCutter)
      for (CutHole* hole : s.FindObjectsOfType<CutHole>(true)) hole->developerCutter = true;
    if (autopilot)
      for (Autopilot* a : s.FindObjectsOfType<Autopilot>(true)) a->active = true;
  };
}
