#pragma once
#include "platform/mesh/mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/material.hpp"
#include "platform/scene/not_copied.hpp"

#include <memory>

/// Draws the object's MeshFilter mesh with a material.
class MeshRenderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial;
  bool castShadows = true;
  /// Drawn as a slab: a flat mesh gets a rim along its boundary edges (the floor plate, the
  /// pieces cut from it and their splinters).
  bool drawRim = false;
  /// Blob shadows land on this mesh (the floor and its pieces), and nowhere it is not.
  bool shadowSurface = false;

  /// This renderer's own material: copied from the shared one on first use, so changes
  /// (colour tweens, flashes) touch this object only.
  Material& material();
  std::shared_ptr<Material> materialPtr();
  void SetMaterial(std::shared_ptr<Material> m) {
    sharedMaterial = std::move(m);
    ownsMaterial_ = false;
  }

  /// World-space box around the drawn mesh (placement applied); empty at the object's
  /// position when there is no mesh.
  Bounds bounds() const;


 private:
  NotCopied<bool> ownsMaterial_;
};
