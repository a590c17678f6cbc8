#pragma once
// Mesh boolean: the difference of two placed meshes, in world coordinates.
#include "platform/math/vec.hpp"
#include "platform/mesh/mesh.hpp"

#include <string>
#include <vector>

/// Where a mesh sits in the world: scale first, then rotation, then translation.
struct Placement {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
};

/// Outcome of a boolean. On failure `mesh` is empty and `error` says why in one sentence.
struct CsgResult {
  bool ok = false;
  Mesh mesh;
  std::string error;
};

/// A flat mesh split by a vertical prism: the part outside it and the part inside it.
struct CsgSplit {
  bool ok = false;
  Mesh outside;
  Mesh inside;
  std::string error;
  /// The prism's outline as the split drew it (after snapping, the floor corners it took in
  /// included), in order, at `a`'s height; empty when the prism met no triangle of `a`.
  std::vector<Vec3> outline;
};

/// a minus b. Both operands get their placement applied; the result is in world coordinates,
/// with normals and bounds computed. A closed `a` gives the closed difference of the two
/// solids; an open `a` (a surface such as the floor plate) keeps the part of it that lies
/// outside the closed `b`.
///
/// Degenerate input never throws: an empty `a`, an empty or flat `b` or operands that do not
/// touch give `a` unchanged (placed, ok); NaN or out-of-range coordinates, bad indices, an
/// open or self-crossing `b` give ok = false with the reason.
class Csg {
 public:
  /// Picks the planar path when `a` is flat and `b` is a vertical prism through its height,
  /// the general path otherwise.
  static CsgResult Difference(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb);

  /// The general path: corefinement of the two surfaces.
  static CsgResult DifferenceGeneral(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb);

  /// The planar path: `a` flat (every vertex at one height after placement, all triangles
  /// facing one way) and `b` a vertical prism reaching above and below that height. The 2D
  /// difference is triangulated again only where the prism's outline meets `a`; the result
  /// lies exactly at `a`'s height and faces the way `a` does. Fails (ok = false) when the
  /// operands are not of that kind.
  static CsgResult DifferencePlanar(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb);

  /// The planar case split both ways: `outside` is what DifferencePlanar gives, `inside` the
  /// part of `a` within the prism (empty when they do not meet), both in world coordinates
  /// at `a`'s height. Fails like DifferencePlanar. With `snap` > 0 the outline may move by
  /// up to that much onto nearby corners and rim edges of `a`, and corners of `a` that near
  /// it join it: the two sides still cover `a` exactly, without slivers thinner than `snap`.
  static CsgSplit SplitPlanar(const Mesh& a, const Placement& pa, const Mesh& b, const Placement& pb,
                              double snap = 0);

  /// Largest coordinate magnitude accepted after placement.
  static constexpr double kMaxCoordinate = 1e6;
};
