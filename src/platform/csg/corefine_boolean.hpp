#pragma once
// The general path of the mesh boolean, by corefinement of the two surfaces.
#include "platform/csg/csg.hpp"
#include "platform/csg/placed_mesh.hpp"

class CorefineBoolean {
 public:
  /// `a` minus the solid `b` (closed, faces pointing out). A closed `a` gives the closed
  /// difference; an open `a` keeps the part of its surface outside `b`.
  static CsgResult Subtract(const PlacedMesh& a, const PlacedMesh& b, const std::string& name);
};
