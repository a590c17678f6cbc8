#pragma once
// Internal-edge data of static mesh triangles, in the form Bullet's contact correction reads
// (btAdjustInternalEdgeContacts): for each edge a triangle shares with a neighbour, the angle
// from its face to the neighbour's and whether the edge is convex. It is what Bullet's
// btGenerateInternalEdgeInfo writes, step for step, but for one triangle against the
// neighbours it is handed, so a changed mesh pays only for the triangles around the change.
// Physics sources only: it names Bullet types.
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <array>
#include <vector>

namespace physics_detail {
/// The three corners of a triangle, x y z each, as the world holds them.
using Corners = std::array<float, 9>;

/// Corners closer than this count as one: Bullet's default (squared distance 1e-8).
inline constexpr float kSharedCornerDistance = 1e-4f;

/// A cheap first look, a little looser than an edge: whether at least two of the corners
/// (x y z each) of `a` meet corners of `b`. A triangle that shares none of its edges with
/// any triangle added or taken away keeps its edge data.
bool SharesTwoCorners(const float* a, const float* b);

/// The edge data of `a` from `candidates` (in the order given; `a` itself may be among
/// them). Any triangle sharing an edge with `a` must be a candidate. False when no edge is
/// shared: Bullet then stores nothing for `a`.
bool InternalEdgeInfo(const Corners& a, const std::vector<const Corners*>& candidates, btTriangleInfo& info);
}  // namespace physics_detail
