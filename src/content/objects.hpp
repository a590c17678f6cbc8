#pragma once
// Small builders the content files share.
#include "platform/fx/particle_system.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/scene/material.hpp"

#include <memory>

class GameObject;
class Scene;
class Transform;

namespace Content {
/// A drawn object (mesh filter + renderer), under `parent` at its local origin when given.
GameObject& MeshObject(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                       Transform* parent = nullptr, bool asTemplate = false);

/// The look of a particle effect.
struct Effect {
  int burst = 20;
  float rate = 0;
  float duration = 0.2f;
  float lifetime = 0.6f;
  float speed = 3;
  float size = 0.15f;
  float spread = 60;
  float gravity = 0;
  Color start{1, 1, 1, 1};
  Color end{1, 1, 1, 0};
  int maxParticles = 200;
  /// A one-shot: plays when it appears and removes its object when done.
  bool oneShot = true;
};
ParticleSystem& AddEffect(GameObject& go, const Effect& e);
}  // namespace Content
