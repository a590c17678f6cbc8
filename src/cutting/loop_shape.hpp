#pragma once
// Loops as the trails close them are not always simple polygons: points repeat where the
// line was sampled twice at one spot, and a loop may touch or cross itself. The cut needs a
// simple outline, so it takes the loop's largest simple part.
#include "platform/math/vec.hpp"

#include <vector>

namespace Cutting {
/// How far a cut's outline may move onto the floor's corners and rim near it (world units,
/// within the trail's drawn width): a trail that passes just off an old corner or hole
/// leaves no sliver there, and the floor gains fewer corners per cut.
constexpr double kFloorSnap = 0.1;

/// The loop without repeated points (consecutive points closer than 0.01 mm, the last
/// point repeating the first included).
std::vector<Vec3> WithoutRepeats(const std::vector<Vec3>& loop);
/// The simple polygons a loop falls into when split at every place it touches or crosses
/// itself (each without repeated points; parts with fewer than three points dropped).
std::vector<std::vector<Vec3>> SimpleParts(const std::vector<Vec3>& loop);
/// The simple part with the largest area; empty when no part has three points.
std::vector<Vec3> LargestSimplePart(const std::vector<Vec3>& loop);
}  // namespace Cutting
