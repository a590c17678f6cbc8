#pragma once
// The game's layer names, spelled once. Content defines the layers with them; rays and
// relays ask for them by these names.
namespace LayerNames {
inline constexpr const char* kBoard = "Board";
inline constexpr const char* kHole = "Hole";
inline constexpr const char* kCharacter = "Character";
inline constexpr const char* kProp = "Prop";
inline constexpr const char* kWater = "Water";
inline constexpr const char* kSplinter = "Splinter";
}  // namespace LayerNames
