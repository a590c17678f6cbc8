#pragma once
// Builds the scene's navigation mesh from every Terrain's mesh (placement applied) when the
// scene starts; agents find it here.
#include "platform/navigation/nav_mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/not_copied.hpp"

#include <memory>

class NavMeshSurface : public Component {
 public:
  NavMeshSettings settings;

  void Awake() override;
  /// Builds again from the terrains as they are now; false (logged) when nothing walkable.
  bool Build();
  /// The mesh, or nullptr before a successful build.
  const NavMesh* navMesh() const { return mesh_->get(); }

  /// The first surface in the scene with a built mesh.
  static const NavMesh* Find(const Scene& scene);

 private:
  NotCopied<std::shared_ptr<NavMesh>> mesh_;
};
