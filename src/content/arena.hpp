#pragma once
// The arena scene, built in code: every object and template of a level.
class Scene;

namespace Content {
/// Names the game's layers and builds the arena into `scene`.
void BuildArena(Scene& scene);
/// The game's layer names.
inline constexpr const char* kBoardLayer = "Board";
inline constexpr const char* kHoleLayer = "Hole";
inline constexpr const char* kCharacterLayer = "Character";
inline constexpr const char* kPropLayer = "Prop";
inline constexpr const char* kWaterLayer = "Water";
inline constexpr const char* kSplinterLayer = "Splinter";
}  // namespace Content
