#pragma once
// What the game adds to a state snapshot beyond the engine's object list.
#include <nlohmann/json.hpp>

class Scene;

namespace Content {
/// Fills game sections (match, characters, lines, registry, floor) into `state`.
void ReportState(Scene& scene, nlohmann::ordered_json& state);
}  // namespace Content
