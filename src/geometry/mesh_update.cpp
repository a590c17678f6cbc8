/*
 * Walks the mesh filters under one object and recomputes normals, then tangents, passing over
 * filters that hold no mesh.
 */
#include "geometry/mesh_update.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/mesh_filter.hpp"

namespace Utils {
void UpdateMesh(GameObject& a) {
  for (MeshFilter* f : a.GetComponentsInChildren<MeshFilter>()) {
    std::shared_ptr<Mesh> mesh = f->mesh;
    if (!mesh) continue;
    mesh->RecalculateNormals();
    mesh->RecalculateTangents();
    f->mesh = std::move(mesh);
  }
}
}  // namespace Utils
