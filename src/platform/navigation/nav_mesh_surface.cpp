/*
 * Gathers the meshes of the scene's terrains into one world-space triangle list and builds a
 * navigation mesh from it, on Awake and whenever Build is called. Failure discards the previous
 * mesh, so agents find none rather than an outdated one. Pointers from Find should not be held
 * across a rebuild.
 */
#include "platform/navigation/nav_mesh_surface.hpp"

#include "platform/log/debug.hpp"
#include "platform/navigation/terrain.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/scene.hpp"

void NavMeshSurface::Awake() { Build(); }

bool NavMeshSurface::Build() {
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  for (Terrain* t : scene().FindObjectsOfType<Terrain>()) {
    const auto* filter = t->GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) continue;
    // Shifts each terrain's indices past the vertices already gathered: after a terrain of 4
    // vertices, index 0 becomes 4.
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : filter->mesh->vertices()) vertices.push_back(t->transform().TransformPoint(v));
    for (int i : filter->mesh->triangles()) triangles.push_back(base + i);
  }
  std::string error;
  std::unique_ptr<NavMesh> built = NavMesh::Build(vertices, triangles, settings, error);
  if (!built) {
    Debug::Log("NavMeshSurface {0}: {1}", LogText(gameObject()), error);
    mesh_->reset();
    return false;
  }
  Debug::Log("NavMeshSurface {0}: {1} polygons from {2} ground triangles", LogText(gameObject()), built->polygonCount(),
             triangles.size() / 3);
  *mesh_ = std::move(built);
  return true;
}

const NavMesh* NavMeshSurface::Find(const Scene& scene) {
  // Surfaces without a built mesh are passed over.
  for (NavMeshSurface* s : scene.FindObjectsOfType<NavMeshSurface>())
    if (const NavMesh* m = s->navMesh()) return m;
  return nullptr;
}
