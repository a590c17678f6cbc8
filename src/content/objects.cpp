/*
 * Turns plain arguments into scene objects: one builder makes a live object or a template with an
 * optional mesh, the other copies an effect's settings onto a new particle system.
 */
#include "content/objects.hpp"

#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace Content {
GameObject& MeshObject(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                       Transform* parent, bool asTemplate) {
  GameObject& go = asTemplate ? s.CreateTemplate(name) : s.CreateObject(name);
  if (parent) go.transform().SetParent(parent, false);
  // Without a mesh neither component is added and the material is dropped, which leaves a bare
  // pivot; callers must then check for a renderer.
  if (mesh) {
    go.AddComponent<MeshFilter>().mesh = std::move(mesh);
    go.AddComponent<MeshRenderer>().sharedMaterial = std::move(mat);
  }
  return go;
}

ParticleSystem& AddEffect(GameObject& go, const Effect& e) {
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.playOnAwake = e.oneShot;
  ps.destroyWhenDone = e.oneShot;
  ps.burstCount = e.burst;
  ps.rate = e.rate;
  ps.duration = e.duration;
  ps.lifetime = e.lifetime;
  ps.speed = e.speed;
  ps.size = e.size;
  ps.spreadAngle = e.spread;
  ps.gravity = e.gravity;
  ps.startColor = e.start;
  ps.endColor = e.end;
  ps.maxParticles = e.maxParticles;
  return ps;
}
}  // namespace Content
