/*
 * Picks where a rider lands when it hops off a piece of floor. The work is done flat, in x and z:
 * each outline edge of the piece offers one spot just beyond it, and the spots are tried from the
 * nearest edge outwards until a ray down finds floor.
 */
#include "characters/edge_landing.hpp"

#include "geometry/mesh_edges.hpp"
#include "names/layer_names.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/mesh_filter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
Vec2 Flat(const Vec3& p) { return {p.x, p.z}; }

// The point of segment a-b nearest to p.
Vec2 Nearest(Vec2 a, Vec2 b, Vec2 p) {
  Vec2 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // An edge of no length yields its end a instead of a division by zero.
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + t * ab;
}

struct Candidate {
  float distance;
  Vec2 spot;
};
}  // namespace

namespace EdgeJumps {
std::optional<Landing> FindLanding(const GameObject& piece, const Vec3& from, float margin, const Physics& physics) {
  const auto* filter = piece.GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) return std::nullopt;
  const Transform& t = piece.transform();
  Vec2 p = Flat(from);

  // The middle of the outline, to tell outwards from inwards when the start lies on an edge.
  PositionEdgeSet edges = Utils::GetSideEdgesByPosition(*filter->mesh);
  if (edges.empty()) return std::nullopt;
  Vec2 middle(0);
  for (const PositionEdge& e : edges) middle += Flat(t.TransformPoint(e.first)) + Flat(t.TransformPoint(e.second));
  middle /= static_cast<float>(2 * edges.size());

  std::vector<Candidate> candidates;
  for (const PositionEdge& e : edges) {
    Vec2 a = Flat(t.TransformPoint(e.first)), b = Flat(t.TransformPoint(e.second));
    Vec2 q = Nearest(a, b, p);
    // For a rider inside the outline, the way to the nearest point of an edge is also the way out.
    Vec2 out = q - p;
    if (glm::length(out) <= 1e-4f) {
      // On the edge itself: straight across it, away from the middle.
      Vec2 along = b - a;
      out = Vec2(along.y, -along.x);
      // The perpendicular may point either way; for an edge along (1,0) it is (0,-1). It is
      // flipped when it leads towards the middle.
      if (glm::dot(out, q - middle) < 0) out = -out;
    }
    float len = glm::length(out);
    if (!(len > 0) || !std::isfinite(len)) continue;
    // With the rider at (0,0), the edge point at (2,0) and a margin of 0.6, the spot is (2.6,0).
    candidates.push_back({glm::distance(p, q), q + out / len * margin});
  }
  if (candidates.empty()) return std::nullopt;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) { return x.distance < y.distance; });

  for (const Candidate& c : candidates) {
    RaycastHit hit;
    Vec3 above(c.spot.x, from.y + 1, c.spot.y);
    if (physics.Raycast(above, Vectors::down, 1000, hit, LayerNames::kBoard)) return Landing{hit.point, true};
  }
  // No spot has floor below it, so the nearest one is used at the rider's own height. The false
  // flag keeps TriggerEdgeJump from adding that height again.
  return Landing{Vec3(candidates.front().spot.x, from.y, candidates.front().spot.y), false};
}
}  // namespace EdgeJumps
