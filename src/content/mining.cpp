/*
 * Builds the mining scene from one height function and a set of part-building helpers.
 * MiningGroundHeight shapes the ground meshes and also sets the rocks on them, so the two agree.
 * BuildMining names the layers first, lays the ground, then makes the walker, its carts and the
 * two zones, whose relays call back into the walker's PlayerCTRLSaw. The zones need the finished
 * walker, and the carts need their parent and prefab set before they are added. At run time
 * MiningKeys switches how the walker is steered.
 */
#include "content/mining.hpp"

#include "characters/saw.hpp"
#include "content/looks.hpp"
#include "content/objects.hpp"
#include "cutting/action_on_collision.hpp"
#include "feedback/follow_posiition.hpp"
#include "platform/input/input.hpp"
#include "platform/log/debug.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_surface.hpp"
#include "platform/navigation/terrain.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/light.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/world_text.hpp"
#include "prototype/cart_train.hpp"
#include "prototype/player_ctrl_saw.hpp"
#include "util/screenshot.hpp"

#include <algorithm>
#include <cmath>

namespace Content {
namespace {
constexpr const char* kGround = "Ground";
constexpr const char* kWalker = "Walker";
constexpr const char* kZone = "Zone";
// Half the ground's side, so x and z run from -20 to 20. With unit cells, cell i starts at x = i -
// 20.
constexpr float kHalf = 20;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

GameObject& Part(Scene& s, const char* name, Transform& parent, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> mat, Vec3 pos, bool asTemplate = false) {
  // The position is set after the parent, so it is an offset from the parent and not a place in
  // the world.
  GameObject& go = MeshObject(s, name, std::move(mesh), std::move(mat), &parent, asTemplate);
  go.transform().SetLocalPosition(pos);
  return go;
}

// Makes a trigger zone with a coloured pad and four corner posts, and ties it to the walker: the
// relay reacts to the walker's layer, and its callback sets the flag for the given action. The
// walker must exist already, as the zone is also entered in its list of actions.
GameObject& MakeZone(Scene& s, const char* name, Vec3 at, Color color, PlayerCTRLSaw& walker,
                     PlayerCTRLSaw::Action action) {
  GameObject& zone = s.CreateObject(name);
  zone.layer = Layers::NameToLayer(kZone);
  zone.transform().SetPosition(at);
  auto& box = zone.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {4, 2, 4};
  // Raised by half its height of 2, so the box stands on the zone's origin and reaches from 0 to
  // 2.
  box.center = {0, 1, 0};
  GameObject& pad = Part(s, "Pad", zone.transform(), Primitives::Box({4, 0.06f, 4}), Material::Make(name, color),
                         {0, 0.03f, 0});
  pad.GetComponent<MeshRenderer>()->castShadows = false;
  for (int i = 0; i < 4; ++i) {
    // The remainder of i picks the side in x and the quotient the side in z. For i = 2 that gives
    // x = -1.8 and z = 1.8; the values 0 to 3 cover the four corners once each.
    const float x = i % 2 ? 1.8f : -1.8f, z = i / 2 ? 1.8f : -1.8f;
    Part(s, "Post", zone.transform(), Primitives::Cylinder(0.08f, 1.4f, 6), Material::Make("Post", color), {x, 0.7f, z});
  }
  auto& relay = zone.AddComponent<ActionStayCollision>();
  relay.layerNames = {kWalker};
  relay.multiCollision = true;
  auto& visits = zone.AddComponent<ZoneVisits>();
  ActionStayCollision* r = &relay;
  ZoneVisits* v = &visits;
  // The walker is a separate object, so it is held by a Ref and checked at each firing. The relay
  // and the visit counter sit on the zone itself and are held by plain pointers.
  Ref<PlayerCTRLSaw> w = &walker;
  relay.myEvent.push_back([r, v, w, action] {
    // Counted before the walker is looked up, so a visit is recorded even if the walker is gone. A
    // missing collider object leaves an empty name.
    ++v->fired;
    v->lastVisitor = r->colliderObject ? r->colliderObject->name : "";
    if (PlayerCTRLSaw* p = w.get()) action == PlayerCTRLSaw::Action::Dig ? p->SetDig(true) : p->SetTrade(true);
  });
  walker.layerActionsTmp.push_back({action, &relay});
  return zone;
}

GameObject& MakeCartTemplate(Scene& s) {
  GameObject& cart = s.CreateTemplate("Cart");
  auto wood = Material::Make("Cart", {0.62f, 0.40f, 0.22f, 1});
  auto iron = Material::Make("Wheel", {0.18f, 0.18f, 0.2f, 1});
  Part(s, "Tub", cart.transform(), Primitives::Box({0.7f, 0.45f, 0.8f}), wood, {0, 0.5f, 0}, true);
  // The load is centred at 0.78 and 0.15 high, so its underside at 0.705 dips just below the tub's
  // top at 0.725 and no gap shows.
  Part(s, "Load", cart.transform(), Primitives::Box({0.5f, 0.15f, 0.6f}), Material::Make("Ore", {0.35f, 0.35f, 0.4f, 1}),
       {0, 0.78f, 0}, true);
  for (int i = 0; i < 4; ++i) {
    // The wheel's radius equals its centre height of 0.18, so it touches the cart's ground level
    // at 0. The turn about z lays the upright cylinder on its side, with its axis across the cart.
    GameObject& wheel = Part(s, "Wheel", cart.transform(), Primitives::Cylinder(0.18f, 0.1f, 10), iron,
                             {i % 2 ? 0.4f : -0.4f, 0.18f, i / 2 ? 0.25f : -0.25f}, true);
    wheel.transform().SetLocalRotation(Rotation::Euler(0, 0, 90));
  }
  return cart;
}

GameObject& MakeWalker(Scene& s, const Looks& looks) {
  GameObject& walker = s.CreateObject("Walker");
  walker.layer = Layers::NameToLayer(kWalker);
  walker.transform().SetPosition({0, 0, -12});
  auto& mover = walker.AddComponent<CharacterMover>();
  mover.radius = 0.4f;
  mover.height = 1.6f;
  // The centre is half the height, which puts the mover's foot at the walker's origin. Its radius
  // and height are repeated in the navigation settings in BuildMining.
  mover.center = {0, 0.8f, 0};
  walker.AddComponent<Animator>().SetFloat("MineSpeed", 1);
  walker.AddComponent<NavMeshAgent>();

  // The body faces its local -z, as the riders do: the walker turns its back on where it goes.
  Transform& w = walker.transform();
  GameObject& body = Part(s, "Body", w, Primitives::Capsule(0.38f, 1.3f, 10, 6),
                          Material::Make("Miner", {0.95f, 0.62f, 0.18f, 1}), {0, 0.85f, 0});
  Part(s, "Helmet", body.transform(), Primitives::Sphere(0.3f, 8, 5), Material::Make("Helmet", {0.98f, 0.86f, 0.2f, 1}),
       {0, 0.55f, 0});
  Part(s, "Lamp", body.transform(), Primitives::Sphere(0.09f, 6, 4), Material::Make("Lamp", {1, 1, 0.8f, 1}, Material::Shading::Unlit),
       {0, 0.6f, -0.28f});
  GameObject& sawTool = s.CreateObject("SawTool");
  sawTool.transform().SetParent(&w, false);
  sawTool.transform().SetLocalPosition({0, 0.45f, -0.55f});
  auto& saw = sawTool.AddComponent<Saw>();
  GameObject& blade = Part(s, "Blade", sawTool.transform(), Primitives::Cylinder(0.32f, 0.05f, 12), looks.saw, {0, 0, 0});
  blade.transform().SetLocalRotation(Rotation::Euler(90, 0, 0));

  auto& ctrl = walker.AddComponent<PlayerCTRLSaw>();
  // Held by a Ref, so a call after the saw has gone does nothing.
  Ref<Saw> sawRef = &saw;
  ctrl.sawing = [sawRef](bool on) {
    if (Saw* sw = sawRef.get()) on ? sw->Play() : sw->Pause();
  };
  // Both effects look alike and differ only in the field they are stored in, picked by name at the
  // end of the loop. The name is turned into a std::string there because comparing two char
  // pointers would compare addresses.
  for (const char* name : {"HealBig", "HealOnce"}) {
    GameObject& fx = s.CreateObject(name);
    fx.transform().SetParent(&w, false);
    fx.transform().SetLocalPosition({0, 1, 0});
    auto& ps = AddEffect(fx, {.burst = 30, .duration = 0.3f, .lifetime = 0.8f, .speed = 2, .size = 0.15f, .spread = 80,
                              .gravity = -1, .start = {0.5f, 1, 0.5f, 1}, .end = {0.5f, 1, 0.8f, 0}, .oneShot = false});
    // Switched off so that the burst waits to be started instead of playing as the scene begins.
    ps.playOnAwake = false;
    (std::string(name) == "HealBig" ? ctrl.healBig : ctrl.healOnce) = &ps;
  }
  GameObject& gems = s.CreateObject("GemCount");
  gems.transform().SetParent(&w, false);
  gems.transform().SetLocalPosition({0, 2.3f, 0});
  auto& txt = gems.AddComponent<WorldText>();
  txt.text = "x 0";
  txt.size = 0.5f;
  ctrl.gemCount = &txt;
  return walker;
}
}  // namespace

// Each ramp is a factor from 0 to 1, and the product makes them meet without a step. North rises
// from z = -5 to 3 and east from x = 8 to 14. At (0, -1) north is 0.5 and east 0, which gives 1;
// at (11, 3) north is 1 and east 0.5, which gives 1 again.
float MiningGroundHeight(float x, float z) {
  const float north = Clamp01((z + 5) / 8);  // the first ramp, up toward +z
  const float east = Clamp01((x - 8) / 6);   // the second, down toward +x
  return 2 * north * (1 - east);
}

// Cuts the ground into parts by cell. Each cell gets exactly one part from partOf, so the three
// meshes together cover the square without overlap.
std::shared_ptr<Mesh> MakeMiningTerrain(GroundPart part) {
  const int cells = static_cast<int>(2 * kHalf);
  auto partOf = [](int i, int j) {
    const float x0 = static_cast<float>(i) - kHalf, z0 = static_cast<float>(j) - kHalf;
    float lo = INFINITY, hi = -INFINITY;
    for (float dx : {0.0f, 1.0f})
      for (float dz : {0.0f, 1.0f}) {
        const float h = MiningGroundHeight(x0 + dx, z0 + dz);
        lo = std::min(lo, h);
        hi = std::max(hi, h);
      }
    // Corners of unequal height make a slope; level cells are told apart by being above 0 or not.
    // The cell from z = -5 to -4 at x = 0 has corners at 0 and 0.25 and is a slope, while its
    // neighbour to the south is flat at 0. Exact comparison works because the clamped factors are
    // exactly 0 or 1 off the ramps.
    return hi > lo ? GroundPart::Slope : (lo > 0 ? GroundPart::Plateau : GroundPart::Low);
  };
  auto mesh = Primitives::Plate(2 * kHalf, cells, [&](int i, int j) { return partOf(i, j) != part; });
  std::vector<Vec3> v = mesh->vertices();
  // Neighbouring parts take the height of a shared edge from the same function, so they join
  // without cracks. The normals and bounds were those of a flat plate and have to be worked out
  // again after the lift.
  for (Vec3& p : v) p.y = MiningGroundHeight(p.x, p.z);
  mesh->SetVertices(std::move(v));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  mesh->name = "MiningGround";
  return mesh;
}

void BuildMining(Scene& s) {
  s.SetName("Mining");
  Layers::Define(13, kGround);
  Layers::Define(14, kWalker);
  Layers::Define(15, kZone);
  Looks looks = MakeLooks();

  GameObject& light = s.CreateObject("Directional Light");
  auto& sun = light.AddComponent<Light>();
  sun.fogStart = 40;
  sun.fogEnd = 120;
  light.transform().SetRotation(Rotation::Euler(50, -30, 0));

  const struct {
    const char* name;
    GroundPart part;
    Color color;
  } parts[] = {{"Grass", GroundPart::Low, {0.45f, 0.72f, 0.36f, 1}},
               {"Dirt", GroundPart::Slope, {0.72f, 0.55f, 0.36f, 1}},
               {"Stone", GroundPart::Plateau, {0.68f, 0.70f, 0.62f, 1}}};
  for (const auto& p : parts) {
    auto look = Material::Make(p.name, p.color);
    GameObject& ground = MeshObject(s, "Ground", MakeMiningTerrain(p.part), look);
    ground.layer = Layers::NameToLayer(kGround);
    ground.GetComponent<MeshRenderer>()->castShadows = false;
    ground.GetComponent<MeshRenderer>()->shadowSurface = true;
    ground.AddComponent<MeshCollider>();
    // The Terrain gets the same material that the part is drawn with.
    ground.AddComponent<Terrain>().materialTemplate = look;
  }

  auto rockMat = looks.rock;
  const Vec3 rocks[] = {{-12, 0, -2}, {-5, 2, 10}, {10, 2, 15}, {-14, 0, -16}, {9, 0, -10}, {16, 0, 8}};
  for (int i = 0; i < 6; ++i) {
    const Vec3 p = rocks[i];
    GameObject& rock = MeshObject(s, "Rock", Primitives::Sphere(1 + 0.3f * static_cast<float>(i % 3), 7, 5), rockMat);
    // The height comes from the ground function and is lowered by 0.3 to sink the rock a little.
    // At (10, 15) the ground on the east ramp is 2 * (1 - 2 / 6), about 1.33, so the centre lies
    // at about 1.03.
    rock.transform().SetPosition({p.x, MiningGroundHeight(p.x, p.z) - 0.3f, p.z});
    rock.transform().SetLocalScale({1.2f, 0.8f, 1});
  }

  GameObject& navigation = s.CreateObject("NavMesh");
  auto& surface = navigation.AddComponent<NavMeshSurface>();
  // The same radius and height as the walker's CharacterMover; keep them equal, so that paths are
  // planned for the body that walks them.
  surface.settings.agentRadius = 0.4f;
  surface.settings.agentHeight = 1.6f;

  GameObject& domeTop = MeshObject(s, "SkyDomeTop", Primitives::Dome(300, 24, 8), looks.sky[0]);
  domeTop.GetComponent<MeshRenderer>()->castShadows = false;

  GameObject& walkerGo = MakeWalker(s, looks);
  auto& walker = *walkerGo.GetComponent<PlayerCTRLSaw>();

  GameObject& train = s.CreateObject("Carts");
  train.AddComponent<CartTrain>().leader = &walkerGo;
  // AddCart is called only after both the parent and the prefab are set.
  walker.carts = &train;
  walker.cartPrefab = &MakeCartTemplate(s);
  for (int i = 0; i < walker.maxCart; ++i) walker.AddCart();
  // The carts went behind its forward axis, to the south; it turns its face north, away from them.
  walkerGo.transform().SetRotation(Rotation::Euler(0, 180, 0));

  MakeZone(s, "DigZone", {-4.5f, 0, -7.5f}, {0.95f, 0.78f, 0.2f, 1}, walker, PlayerCTRLSaw::Action::Dig);
  // Zones are placed at the ground's height: 2 here on the plateau, 0 for the dig zone in the
  // south.
  MakeZone(s, "TradeZone", {4.5f, 2, 9.5f}, {0.25f, 0.55f, 0.95f, 1}, walker, PlayerCTRLSaw::Action::Trade);
  for (const Vec3& p : {Vec3(-5.3f, 0, -6.7f), Vec3(-3.8f, 0, -8.1f), Vec3(-4.7f, 0, -8.6f)}) {
    GameObject& gem = MeshObject(s, "Gem", Primitives::Cone(0.25f, 0.7f, 5), Material::Make("Gem", {0.4f, 0.9f, 1, 1}));
    gem.transform().SetPosition(p);
  }

  GameObject& rig = s.CreateObject("CameraRig");
  auto& follow = rig.AddComponent<FollowPosiition>();
  follow.transTarget = &walkerGo;
  follow.copyX = follow.copyY = follow.copyZ = true;
  // Starts the rig on the walker, so the camera has its proper offset from the outset.
  rig.transform().SetPosition(walkerGo.transform().position());
  GameObject& cam = s.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetParent(&rig.transform(), false);
  cam.transform().SetLocalPosition({0, 13, -13});
  // At 13 up and 13 back a tilt of 45 degrees would centre the walker. At 40 the middle of the
  // view meets level ground 13 / tan(40), about 15.5, from the camera, some 2.5 units beyond the
  // walker.
  cam.transform().SetLocalRotation(Rotation::Euler(40, 0, 0));
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 55;
  camera.backgroundColor = {0.55f, 0.75f, 0.95f, 1};

  GameObject& keys = s.CreateObject("Keys");
  keys.AddComponent<MiningKeys>();
  keys.AddComponent<ScreenshotKey>();
}
}  // namespace Content

// Flips the steering of each walker in the scene through SetUseCtrl. The log line reads useCtrl
// after the call, so it tells the state the walker is then in.
void MiningKeys::Update() {
  if (!Input::GetKeyDown(navigationKey)) return;
  for (PlayerCTRLSaw* w : scene().FindObjectsOfType<PlayerCTRLSaw>()) {
    w->SetUseCtrl(!w->useCtrl);
    Debug::Log("Mining: {0} steers by {1}", LogText(w->gameObject()), w->useCtrl ? "its mover" : "the navigation agent");
  }
}
