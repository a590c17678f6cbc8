/*
 * Gives the physics world a shared mesh as static triangle tiles, and keys it by address and
 * version so that swapping or editing it leads to a rebuild.
 */
#include "platform/physics/mesh_collider.hpp"

#include "platform/mesh/mesh.hpp"
#include "platform/physics/collision_shape.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/mesh_filter.hpp"

void MeshCollider::Awake() {
  if (!sharedMesh_)
    if (auto* filter = GetComponent<MeshFilter>()) sharedMesh_ = filter->mesh;
  Collider::Awake();
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
  sharedMesh_ = std::move(mesh);
  Refresh();
}

void MeshCollider::ClearMesh() {
  sharedMesh_.reset();
  Refresh();
}

std::unique_ptr<CollisionShape> MeshCollider::BuildShape(const Vec3& scale) const {
  if (!sharedMesh_) return nullptr;
  return CollisionShape::TriangleMesh(*sharedMesh_, scale);
}

std::vector<std::unique_ptr<CollisionShape>> MeshCollider::BuildShapes(
    const Vec3& scale, std::vector<std::unique_ptr<CollisionShape>>& previous) const {
  // Returning before `previous` is touched lets Physics keep those tiles as spares for the next
  // mesh.
  if (!sharedMesh_) return {};
  return CollisionShape::TriangleMeshTiles(*sharedMesh_, scale, previous);
}

std::uint64_t MeshCollider::ShapeKey() const {
  if (!sharedMesh_) return 0;
  auto address = reinterpret_cast<std::uintptr_t>(sharedMesh_.get());
  // The version is mixed in because a mesh edited in place keeps its address.
  return HashFloats(static_cast<std::uint64_t>(address) ^ (sharedMesh_->version() << 1), {5});
}
