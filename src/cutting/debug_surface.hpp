#pragma once
// A developer view of a loop: each point labelled with its position in the list.
#include "platform/math/vec.hpp"

#include <vector>

class GameObject;

namespace Utils {
/// A new object "DebugSurface" holding, for each point in order, a copy of the text template
/// `txtPrefab` placed at the point (with the template's own rotation) whose text is the
/// point's index.
GameObject& DebugSurface(const std::vector<Vec3>& linePoses, const GameObject& txtPrefab);
}  // namespace Utils
