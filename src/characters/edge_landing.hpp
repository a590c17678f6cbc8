#pragma once
// Where an edge jump lands: just past the nearest edge of the piece, on solid floor.
#include "platform/math/vec.hpp"

#include <optional>

class GameObject;
class Physics;

namespace EdgeJumps {
struct Landing {
  /// The spot on the floor, at the floor's height; or, when no edge has floor beyond it,
  /// the spot past the nearest edge at the height of the start.
  Vec3 point{0};
  bool onFloor = false;
};

/// The landing of a hop from `from` off `piece` (a mesh object whose boundary edges are the
/// piece's outline): `margin` beyond the nearest point of its outline, outwards, in x-z.
/// Outline points are tried nearest first (the first of equals wins) until one has floor
/// (layer "Board") beyond it. Empty for a piece without mesh or outline.
std::optional<Landing> FindLanding(const GameObject& piece, const Vec3& from, float margin, const Physics& physics);
}  // namespace EdgeJumps
