#pragma once
// The arena scene, built in code: every object and template of a level.
class Scene;

namespace Content {
/// Names the game's layers and builds the arena into `scene`.
void BuildArena(Scene& scene);
}  // namespace Content
