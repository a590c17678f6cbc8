#include "cutting/cut_hole.hpp"

#include "platform/scene/transform.hpp"

#include <algorithm>
#include <cmath>

Mesh& CutHole::CleanUpMesh(Mesh& mesh) const {
  // The mesh comes in world coordinates, yet the floor's placement is applied once more:
  // on a level's first cut the floor is still scaled, which widens what counts as off-plane.
  const Transform& floor = transform();
  std::vector<int> deleteIndices;
  const std::vector<Vec3>& v = mesh.vertices();
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!(std::abs(floor.TransformPoint(v[i]).y) <= 0.1f)) deleteIndices.push_back(static_cast<int>(i));
  return Utils::RemoveIndices(mesh, deleteIndices, false);
}

