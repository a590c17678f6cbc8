#pragma once
// The planar path of the mesh boolean: a flat surface minus a vertical prism, done in 2D.
#include "platform/csg/csg.hpp"
#include "platform/csg/placed_mesh.hpp"
#include "platform/csg/prism_outline.hpp"

class PlanarBoolean {
 public:
  /// False when two outline edges cross, overlap or touch anywhere but at a shared corner.
  static bool IsSimple(const PrismOutline& outline);

  /// `a` (flat as described by `flat`) minus the region inside `outline`. Triangles of `a`
  /// away from the outline are kept as they are, those inside it dropped, and only those
  /// the outline meets are triangulated again, by a constrained Delaunay triangulation.
  /// Triangles without area or facing the wrong way (slivers an earlier rounding folded
  /// over) are dropped wherever they are.
  static CsgResult Subtract(const PlacedMesh& a, const PlacedMesh::Flat& flat, const PrismOutline& outline,
                            const std::string& name);
  /// Both sides at once: `a` outside the outline (as Subtract gives it) and `a` inside it,
  /// sharing the new corners along the outline. Outline corners within `snap` (at least
  /// 1e-5) of a corner or rim edge of `a` move onto it, and corners of `a` within `snap` of
  /// an outline edge join the outline, so no sliver thinner than that is made.
  static CsgSplit Split(const PlacedMesh& a, const PlacedMesh::Flat& flat, const PrismOutline& outline,
                        const std::string& name, double snap);
};
