/*
 * Makes flat floor meshes from the shared plate primitive, the arena's plate being one fixed size
 * of them.
 */
#include "content/floor_mesh.hpp"

#include "platform/mesh/primitives.hpp"

namespace Content {
std::shared_ptr<Mesh> MakeFloorMesh(float size, int cells) {
  auto mesh = Primitives::Plate(size, cells);
  mesh->name = "Floor";
  return mesh;
}

std::shared_ptr<Mesh> MakePlateMesh() { return MakeFloorMesh(10, 4); }
}  // namespace Content
