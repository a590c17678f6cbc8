// ControlMove's mesh tools: thin members over the geometry and cutting functions.
#include "characters/control_move.hpp"
#include "cutting/debug_surface.hpp"
#include "geometry/areas.hpp"
#include "geometry/mesh_update.hpp"

std::vector<Vec2> ControlMove::Vertices2D(const std::vector<Vec3>& vertices) { return Utils::Vertices2D(vertices); }

void ControlMove::UpdateMesh(GameObject& a) { Utils::UpdateMesh(a); }

GameObject& ControlMove::DebugSurface(const std::vector<Vec3>& linePoses, const GameObject& txtPrefab) {
  return Utils::DebugSurface(linePoses, txtPrefab);
}
