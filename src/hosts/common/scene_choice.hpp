#pragma once
// Which scene a run builds, from the options both hosts share.
#include "hosts/common/run_options.hpp"
#include "platform/scene/scene.hpp"

/// The builder for the run: the mining prototype, or the arena with the developer hole cutter
/// switched on when asked. Reloads rebuild with the same builder, so the choice holds for the
/// whole run.
Scene::Builder SceneBuilder(const RunOptions& options);
