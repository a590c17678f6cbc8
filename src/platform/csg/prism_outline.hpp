#pragma once
// The cross-section of a vertical prism: its outline edges in the floor plane.
#include <glm/vec2.hpp>

#include <optional>
#include <utility>
#include <vector>

class PlacedMesh;

/// Points are (x, z) pairs stored as glm::dvec2 (x, y).
class PrismOutline {
 public:
  using Edge = std::pair<glm::dvec2, glm::dvec2>;

  /// Boundary edges of the prism's cap, each once, in no particular order. A point is inside
  /// the prism's cross-section when a ray from it crosses these edges an odd number of times.
  /// The edges form closed loops; whether those cross each other is not checked here.
  std::vector<Edge> edges;
  glm::dvec2 lo{0}, hi{0};

  /// The outline when `b` is a closed vertical prism reaching strictly above and below
  /// `height`: every point at one of two heights, a top and a bottom cap with the same
  /// boundary, and walls made only of quads standing on that boundary.
  static std::optional<PrismOutline> Find(const PlacedMesh& b, double height, double tolerance);
};
