/*
 * Assembles the power-up templates from generated meshes. Each emblem function fills a
 * ShapeBuilder and returns one mesh; PropTemplate then puts the trigger, the contact relay and the
 * Prop on the root and hangs the coin, rim and emblem parts below it. The emblems depend on the
 * coin's depth: what does not reach past 0.07 from the centre plane is hidden inside the coin.
 */
#include "content/props.hpp"

#include "characters/prop.hpp"
#include "content/objects.hpp"
#include "content/shapes.hpp"
#include "cutting/action_on_collision.hpp"
#include "names/layer_names.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace Content {
namespace {
// Emblems are drawn in the coin's plane (x right, y up), standing out on both faces.
constexpr float kCoinRadius = 0.6f, kCoinDepth = 0.14f, kEmblemDepth = 0.22f;

std::shared_ptr<Mesh> Bolt() {
  ShapeBuilder b;
  // Reaches 0.11 either side of the centre plane while the coin ends at 0.07, so one slab stands
  // 0.04 proud of both faces.
  b.Slab({{0.10f, 0.46f}, {-0.22f, -0.02f}, {-0.02f, -0.02f}, {-0.12f, -0.46f}, {0.24f, 0.06f}, {0.03f, 0.06f}},
         kEmblemDepth);
  return b.Done("Bolt");
}

// Rod emblems lie on both faces of the coin.
constexpr float kFaces[] = {-(kCoinDepth * 0.5f + 0.025f), kCoinDepth * 0.5f + 0.025f};

std::shared_ptr<Mesh> PogoStick() {
  ShapeBuilder b;
  const float t = 0.07f;
  // Rod centres lie at z = -0.095 and 0.095. A rod 0.07 thick spans 0.06 to 0.13 there, so it
  // sinks 0.01 into the face at 0.07 and leaves no gap.
  for (float z : kFaces) {
    b.Rod({0, -0.44f, z}, {0, 0.4f, z}, t);          // the stick
    b.Rod({-0.22f, 0.4f, z}, {0.22f, 0.4f, z}, t);    // handlebar
    b.Rod({-0.17f, -0.24f, z}, {0.17f, -0.24f, z}, t);  // foot pegs
    std::vector<Vec3> spring;                          // the spring above the pegs
    for (int k = 0; k <= 6; ++k) spring.push_back({k % 2 ? 0.12f : -0.12f, -0.16f + 0.07f * static_cast<float>(k), z});
    b.Strand(spring, 0.05f, false);
  }
  return b.Done("PogoEmblem");
}

std::shared_ptr<Mesh> Eye() {
  ShapeBuilder b;
  std::vector<Vec2> almond;
  for (int i = 0; i < 24; ++i) {
    float a = 6.2831853f * static_cast<float>(i) / 24;
    // The factor flattens the outline towards its corners: at 30 degrees y is 0.24 * 0.5 * 0.775 =
    // 0.093 instead of 0.12, while the top keeps its full 0.24.
    almond.push_back({0.44f * std::cos(a), 0.24f * std::sin(a) * (0.55f + 0.45f * std::abs(std::sin(a)))});
  }
  // Half of 0.176 is 0.088: above the coin's face at 0.07 but below the pupil's 0.11, so the pupil
  // shows on the white.
  b.Slab(almond, kEmblemDepth * 0.8f);
  return b.Done("EyeWhite");
}

std::shared_ptr<Mesh> Pupil() {
  ShapeBuilder b;
  b.Slab(Circle(0.15f, 16), kEmblemDepth);
  return b.Done("Pupil");
}

std::shared_ptr<Mesh> SpiderWeb() {
  ShapeBuilder b;
  const float t = 0.05f;
  for (float z : kFaces) {
    for (int k = 0; k < 8; ++k) {
      float a = 6.2831853f * static_cast<float>(k) / 8;
      b.Rod({0, 0, z}, {0.46f * std::cos(a), 0.46f * std::sin(a), z}, t);
    }
    // Eight points per ring fall on the same angles as the eight spokes, so each corner meets a
    // spoke.
    for (float r : {0.16f, 0.3f, 0.44f}) {
      std::vector<Vec3> ring;
      for (Vec2 p : Circle(r, 8)) ring.push_back({p.x, p.y, z});
      b.Strand(ring, t, true);
    }
  }
  return b.Done("WebEmblem");
}

std::shared_ptr<Material> Glowing(const char* name, Color c, float glow) {
  auto m = Material::Make(name, c);
  m->emission = {c.r, c.g, c.b, glow};
  return m;
}

// A coin standing upright, facing z, with its emblem parts; the prop spins it about y.
GameObject& PropTemplate(Scene& s, const char* name, Prop::Type type, Color coin,
                         std::vector<std::pair<std::shared_ptr<Mesh>, std::shared_ptr<Material>>> emblem) {
  GameObject& root = s.CreateTemplate(name);
  root.layer = Layers::NameToLayer(LayerNames::kProp);
  auto& trigger = root.AddComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 0.75f;
  auto& relay = root.AddComponent<ActionOnCollision>();
  relay.layerNames = {LayerNames::kCharacter};
  // The relay latches on its first accepted contact, so a second character touching the coin
  // raises no event.
  relay.multiCollision = false;
  root.AddComponent<Prop>().type = type;

  GameObject& face = MeshObject(s, "Coin", Primitives::Cylinder(kCoinRadius, kCoinDepth, 20),
                                Glowing("Coin", coin, 0.25f), &root.transform(), true);
  face.transform().SetLocalRotation(Rotation::Euler(90, 0, 0));
  // Wider but thinner than the coin (0.098 against 0.14), so it shows as a band round the edge and
  // leaves the faces clear.
  GameObject& rim = MeshObject(s, "Rim", Primitives::Cylinder(kCoinRadius + 0.06f, kCoinDepth * 0.7f, 20),
                               Glowing("CoinRim", {1, 1, 1, 1}, 0.2f), &root.transform(), true);
  rim.transform().SetLocalRotation(Rotation::Euler(90, 0, 0));
  rim.GetComponent<MeshRenderer>()->castShadows = false;
  for (auto& [mesh, mat] : emblem)
    MeshObject(s, "Emblem", mesh, mat, &root.transform(), true).GetComponent<MeshRenderer>()->castShadows = false;
  return root;
}
}  // namespace

std::vector<GameObject*> MakePropTemplates(Scene& s) {
  auto white = Glowing("Emblem", {1, 1, 1, 1}, 0.3f);
  auto yellow = Glowing("Bolt", {1, 0.93f, 0.25f, 1}, 0.45f);
  auto dark = Material::Make("Pupil", {0.08f, 0.1f, 0.2f, 1});
  return {
      &PropTemplate(s, "PropSpeed", Prop::Type::speed, {1, 0.5f, 0.1f, 1}, {{Bolt(), yellow}}),
      &PropTemplate(s, "PropPogo", Prop::Type::pogo, {0.92f, 0.22f, 0.25f, 1}, {{PogoStick(), white}}),
      &PropTemplate(s, "PropView", Prop::Type::view, {0.2f, 0.5f, 1, 1}, {{Eye(), white}, {Pupil(), dark}}),
      &PropTemplate(s, "PropWeb", Prop::Type::web, {0.58f, 0.36f, 0.9f, 1}, {{SpiderWeb(), white}}),
  };
}
}  // namespace Content
