/*
 * Builds riders out of primitives and wires them for play. MakeRiderTemplates has to run first:
 * its line, sparkle, web and countdown templates are handed to MakeRider, which stores them in the
 * rider's ControlMove. MakeRider hangs the parts under one root through Part and gives ControlMove
 * pointers to several of them.
 */
#include "content/riders.hpp"

#include "characters/control_move.hpp"
#include "characters/saw.hpp"
#include "characters/throw_web_on_tap.hpp"
#include "content/arena.hpp"
#include "content/objects.hpp"
#include "content/webs.hpp"
#include "lines/cut_line.hpp"
#include "names/layer_names.hpp"
#include "platform/fx/particle_system.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace Content {
namespace {
GameObject& Part(Scene& s, bool asTemplate, const char* name, Transform& parent, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> mat, Vec3 pos, bool shadow = false) {
  // A null mesh yields a part with a position but no renderer, hence the check before castShadows
  // is set. The position counts from the parent, as MeshObject has already attached the part.
  GameObject& go = MeshObject(s, name, std::move(mesh), std::move(mat), &parent, asTemplate);
  go.transform().SetLocalPosition(pos);
  if (auto* r = go.GetComponent<MeshRenderer>()) r->castShadows = shadow;
  return go;
}
}  // namespace

RiderTemplates MakeRiderTemplates(Scene& s, const Looks& looks) {
  RiderTemplates t;
  GameObject& line = s.CreateTemplate("CutLine");
  auto& lr = line.AddComponent<LineRenderer>();
  lr.sharedMaterial = looks.black;
  lr.width = 0.12f;
  line.AddComponent<CutLine>();
  t.line = &line;

  GameObject& sparkle = s.CreateTemplate("Sparkle");
  AddEffect(sparkle, {.burst = 8, .duration = 0.1f, .lifetime = 0.35f, .speed = 2.5f, .size = 0.12f, .spread = 70,
                      .gravity = 6, .start = {1, 0.92f, 0.5f, 1}, .end = {1, 0.6f, 0.2f, 0}});
  t.sparkle = &sparkle;

  WebTemplates webs = MakeWebTemplates(s);
  t.web = webs.web;
  t.countdown = webs.countdown;
  return t;
}

GameObject& MakeRider(Scene& s, const char* name, bool asTemplate, bool rival, const Looks& looks,
                      const RiderTemplates& t) {
  GameObject& root = asTemplate ? s.CreateTemplate(name) : s.CreateObject(name);
  root.layer = Layers::NameToLayer(LayerNames::kCharacter);
  root.transform().SetPosition({0, 0.5f, 0});
  // The centre at 0.4 less half the height, 0.65, puts the capsule's foot at -0.25; changing one
  // of these moves the foot away from the saw parts placed below.
  auto& mover = root.AddComponent<CharacterMover>();
  mover.radius = 0.35f;
  mover.height = 1.3f;
  mover.center = {0, 0.4f, 0};

  // The capsule's foot sits 0.25 below the root: the saw runs just over the floor there.
  Transform& r = root.transform();
  // Only the body casts a shadow. A rival starts with the first rival material; ControlMove gets
  // this renderer as `render`.
  GameObject& body = Part(s, asTemplate, "Body", r, Primitives::Capsule(0.32f, 1.0f, 10, 6),
                          rival ? looks.rivals[0] : looks.player, {0, 0.75f, 0}, true);
  // The eyes mark -z as the front. Their centres lie about 0.295 from the body's axis, just inside
  // its 0.32 radius, so each sphere stands partly out of the surface.
  Part(s, asTemplate, "EyeL", body.transform(), Primitives::Sphere(0.07f, 6, 4), looks.eye, {-0.12f, 0.25f, -0.27f});
  Part(s, asTemplate, "EyeR", body.transform(), Primitives::Sphere(0.07f, 6, 4), looks.eye, {0.12f, 0.25f, -0.27f});
  GameObject& sawTool = Part(s, asTemplate, "SawTool", r, nullptr, nullptr, {0, -0.1f, 0});
  GameObject& blade = Part(s, asTemplate, "Blade", sawTool.transform(), Primitives::Cylinder(0.3f, 0.04f, 12),
                           looks.saw, {0, 0, 0});
  (void)blade;
  Part(s, asTemplate, "Shaft", sawTool.transform(), Primitives::Cylinder(0.05f, 0.35f, 6), looks.saw,
       {0, 0.2f, 0});
  sawTool.AddComponent<Saw>();
  GameObject& pogo = Part(s, asTemplate, "PogoStick", r, Primitives::Cylinder(0.06f, 0.9f, 8), looks.pogo,
                          {0, 0.2f, 0});
  pogo.SetActive(false);
  GameObject& sawPoint = Part(s, asTemplate, "SawPoint", r, nullptr, nullptr, {0, -0.2f, 0});
  // The puff at a pogo jump's take-off and landing. A jump lands the rider's origin on the
  // floor itself, so the puff starts just above its origin, never under the plate.
  GameObject& smoke = Part(s, asTemplate, "Smoke", r, nullptr, nullptr, {0, 0.05f, 0});
  // With oneShot off the puff neither starts by itself nor destroys its object, so one system can
  // serve jump after jump; it has to be started by whoever holds `smoke`.
  auto& puff = AddEffect(smoke, {.burst = 32, .duration = 0.1f, .lifetime = 0.8f, .speed = 2.6f, .size = 0.45f,
                                 .spread = 80, .gravity = -0.5f, .start = {0.58f, 0.6f, 0.68f, 0.9f},
                                 .end = {0.78f, 0.8f, 0.86f, 0}, .oneShot = false});
  puff.endSizeFactor = 1.6f;

  root.AddComponent<Animator>();
  auto& cm = root.AddComponent<ControlMove>();
  cm.useNPC = rival;
  // The prefabs are shared by the riders built from the same templates; sawPoint, render, sawTool,
  // pogoStick and smoke belong to this rider alone.
  cm.linePrefab = t.line;
  cm.sparklePrefab = t.sparkle;
  cm.sawPoint = &sawPoint;
  cm.render = body.GetComponent<MeshRenderer>();
  cm.webPrefab = t.web;
  cm.countDownPrefab = t.countdown;
  cm.sawTool = &sawTool;
  cm.pogoStick = &pogo;
  cm.smoke = &puff;
  // A quick tap on a rival makes the player throw a web at it.
  if (rival) root.AddComponent<ThrowWebOnTap>();
  return root;
}
}  // namespace Content
