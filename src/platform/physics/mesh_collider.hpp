#pragma once
// Collision against a triangle mesh: static trees of the mesh's triangles, in tiles over x and
// z, with edge data so that capsules slide across edges shared by flat neighbours (in one tile
// or two) without being kicked up. When the mesh changes (its version moves) or another is
// set, even after ClearMesh, only the tiles that changed or border a change are built again;
// the others stay in the world as they are (a ClearMesh followed at once by SetMesh too), so
// bodies keep their contacts with them, and only bodies near a changed tile are woken.
#include "platform/physics/collider.hpp"

#include <memory>

class Mesh;

class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(const MeshCollider& other) : Collider(other), sharedMesh_(other.sharedMesh_) {}

  /// The mesh collided with; when none is set at Awake, the object's MeshFilter mesh.
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  /// Uses `mesh` from now on and rebuilds the shape at once.
  void SetMesh(std::shared_ptr<Mesh> mesh);
  /// Leaves the world until a mesh is set again.
  void ClearMesh();

  void Awake() override;

 protected:
  std::unique_ptr<CollisionShape> BuildShape(const Vec3& scale) const override;
  std::vector<std::unique_ptr<CollisionShape>> BuildShapes(
      const Vec3& scale, std::vector<std::unique_ptr<CollisionShape>>& previous) const override;
  std::uint64_t ShapeKey() const override;
  bool CanJoinBody() const override { return false; }

 private:
  std::shared_ptr<Mesh> sharedMesh_;
};
