#pragma once
// Cuts a flat piece (triangles lying in a level plane) into splinters along a jittered grid:
// the piece's outline (Clipper union of its triangles, holes included) is intersected with
// each grid cell; every connected part of a cell becomes a closed prism whose top is made of
// the piece's own triangles clipped to the cell, so the tops add up to the piece's area.
#include "platform/math/vec.hpp"

#include <vector>

/// One splinter before it becomes an object.
struct SplinterShape {
  /// Centre of the prism in world space; the vertices are relative to it.
  Vec3 position{0};
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  /// Corners of the outline at top and bottom, for a hull around the prism.
  std::vector<Vec3> hullPoints;
  /// Area of the top face.
  float topArea = 0;
};

class SplinterCutter {
 public:
  /// Largest usable jitter: grid corners moving by less than a quarter cell keep cells convex.
  static constexpr float kMaxJitter = 0.24f;
  /// Most cells along one axis.
  static constexpr int kMaxCount = 256;

  /// `corners` holds three world points per triangle. Counts below 1 act as 1; `jitter` is the
  /// share of a cell by which inner grid corners may move (engine generator). Empty for a
  /// piece without area.
  static std::vector<SplinterShape> Cut(const std::vector<Vec3>& corners, int countX, int countZ, float thickness,
                                        float jitter);
};
