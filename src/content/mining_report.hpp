#pragma once
// What the mining scene adds to a state snapshot.
#include <nlohmann/json.hpp>

class Scene;

namespace Content {
/// Fills the "mining" section (walker, carts and their gaps, zones) when the scene has a walker.
void ReportMining(Scene& scene, nlohmann::ordered_json& state);
}  // namespace Content
