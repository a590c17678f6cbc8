#include "hosts/common/scene_choice.hpp"

#include "content/arena.hpp"
#include "content/mining.hpp"
#include "cutting/cut_hole.hpp"

Scene::Builder SceneBuilder(const RunOptions& options) {
  if (options.scene == "mining") return Content::BuildMining;
  const bool devCutter = options.devCutter;
  return [devCutter](Scene& s) {
    Content::BuildArena(s);
    if (devCutter)
      for (CutHole* hole : s.FindObjectsOfType<CutHole>(true)) hole->developerCutter = true;
  };
}
