#pragma once
// The floor's part in a cut: trims what the mesh boolean leaves off the floor's plane, and
// lends the cutter its material.
#include "platform/mesh/mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/material.hpp"

#include <memory>
#include <vector>

class CutHole : public Component {
 public:
  std::shared_ptr<Material> blackMat;
  /// Drawn on the (hidden) cutter of every cut.
  std::shared_ptr<Material> blueMat;
  std::vector<int> debug;

  /// Drops every vertex more than 0.1 from height 0 once the floor's placement is applied
  /// to it, with every triangle that uses one. Trims `mesh` in place and returns it.
  Mesh& CleanUpMesh(Mesh& mesh) const;
};

namespace Utils {
/// Deletes the listed vertices and every triangle that uses one; the rest are renumbered
/// densely in their old order, triangles keep their facing. With `useUV` the texture
/// coordinates follow the vertices (one per vertex needed); without, they are left as they
/// were. Changes `mesh` in place and returns it.
Mesh& RemoveIndices(Mesh& mesh, const std::vector<int>& deleteIndices, bool useUV);
}  // namespace Utils
