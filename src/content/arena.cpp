/*
 * Assembles the level in code: it names the layers, creates the scene's objects and templates,
 * then joins them by references and callbacks. The build runs top to bottom, because later steps
 * use what earlier ones made: layer names before they are looked up, looks before meshes, rider
 * templates before riders. Contacts with the water reach the Water component through a relay, and
 * arriving webs reach the flight runner through its event. The manager comes last and receives the
 * floor, player, rival, panels and materials that it works with.
 */
#include "content/arena.hpp"

#include "characters/autopilot.hpp"
#include "characters/control_move.hpp"
#include "characters/match_tally.hpp"
#include "characters/double_tap_jump.hpp"
#include "characters/play_bezier.hpp"
#include "characters/prop_generator.hpp"
#include "content/floor_mesh.hpp"
#include "content/hud.hpp"
#include "content/looks.hpp"
#include "content/objects.hpp"
#include "content/props.hpp"
#include "content/riders.hpp"
#include "cutting/action_on_collision.hpp"
#include "cutting/cut_hole.hpp"
#include "cutting/water.hpp"
#include "feedback/audio_holder.hpp"
#include "feedback/cam_holder.hpp"
#include "feedback/follow_posiition.hpp"
#include "match/manager.hpp"
#include "names/layer_names.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/fx/particle_system.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/light.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/text.hpp"
#include "util/screenshot.hpp"

#include <cmath>

namespace Content {
namespace {
// Must run before anything calls NameToLayer with these names. Splinters are set to pass through
// characters and through one another, so flying debris cannot push a rider or jam against itself.
// Without a current physics world the layers are still named, but those two pairs keep their
// default.
void DefineLayers() {
  Layers::Define(4, LayerNames::kWater);
  Layers::Define(8, LayerNames::kBoard);
  Layers::Define(9, LayerNames::kHole);
  Layers::Define(10, LayerNames::kCharacter);
  Layers::Define(11, LayerNames::kProp);
  Layers::Define(12, LayerNames::kSplinter);
  if (Physics* p = Physics::current()) {
    int splinter = Layers::NameToLayer(LayerNames::kSplinter);
    p->SetLayerCollision(splinter, Layers::NameToLayer(LayerNames::kCharacter), false);
    p->SetLayerCollision(splinter, splinter, false);
  }
}

// The end colour repeats the start's red, green and blue with alpha 0, so the drops fade out
// without changing hue.
GameObject& MakeSplash(Scene& s, int k, Color color) {
  GameObject& go = s.CreateTemplate("Splash" + std::to_string(k));
  AddEffect(go, {.burst = 40, .lifetime = 0.9f, .speed = 6, .size = 0.3f, .spread = 35, .gravity = 14,
                 .start = color, .end = {color.r, color.g, color.b, 0}});
  return go;
}

// Rocks around the plate, just outside its edge (the plate is 15 units from the middle to
// an edge at level 1); the whole ring scales with the level as the plate does.
GameObject& MakeEnvironment(Scene& s, const Looks& looks) {
  GameObject& env = s.CreateObject("Environment");
  for (int i = 0; i < 10; ++i) {
    // Ten rocks stand 36 degrees apart, and the 0.3 radians turn the whole ring by about 17
    // degrees. Distance cycles through 19, 21 and 23 while size cycles through four steps, so rock
    // 4 gets distance 21 and size 1.2; the unequal cycles keep neighbours from looking alike.
    float a = 6.2831853f * static_cast<float>(i) / 10.0f + 0.3f;
    float r = 19.0f + static_cast<float>(i % 3) * 2.0f;
    GameObject& rock = MeshObject(s, "Rock", Primitives::Sphere(1.2f + 0.4f * static_cast<float>(i % 4), 7, 5),
                                  looks.rock, &env.transform());
    rock.transform().SetLocalPosition({r * std::cos(a), -2.2f, r * std::sin(a)});
    rock.transform().SetLocalScale({1.0f, 0.7f, 1.2f});
  }
  return env;
}
}  // namespace

void BuildArena(Scene& s) {
  s.SetName("Arena");
  DefineLayers();
  Looks looks = MakeLooks();

  // Sound: the holder survives reloads; the saw loop is the first source without one.
  GameObject& audio = s.CreateObject("AudioHolder");
  audio.tag = "Audio";
  audio.AddComponent<AudioSource>();
  auto& holder = audio.AddComponent<AudioHolder>();
  for (const char* name : {"Saw", "Window", "Drop", "Smoke", "Refuse"}) holder.sounds.push_back(Audio::Clip(name));
  GameObject& sawAudio = s.CreateObject("SawAudio");
  auto& sawSource = sawAudio.AddComponent<AudioSource>();
  sawSource.clip = Audio::Clip("Saw");
  sawSource.loop = true;
  sawSource.volume = 0.35f;

  GameObject& light = s.CreateObject("Directional Light");
  light.AddComponent<Light>();
  light.transform().SetRotation(Rotation::Euler(55, -35, 0));

  // The floor plate: 10 x 10 units, its top at height 0; the level scales it.
  GameObject& plane = MeshObject(s, "Plane", MakePlateMesh(), looks.floor);
  plane.layer = Layers::NameToLayer(LayerNames::kBoard);
  auto& plate = *plane.GetComponent<MeshRenderer>();
  plate.drawRim = plate.shadowSurface = true;
  plate.castShadows = false;
  plane.AddComponent<MeshCollider>();
  auto& hole = plane.AddComponent<CutHole>();
  hole.blackMat = looks.black;
  hole.blueMat = Material::Make("Blue", {0.2f, 0.45f, 1, 1});
  // Power-ups appear on the plate: its bounds are the spawn area.
  auto& props = plane.AddComponent<PropGenerator>();
  for (GameObject* p : MakePropTemplates(s)) props.propPrefabs.emplace_back(p);

  GameObject& water = MeshObject(s, "Water", MakeFloorMesh(400, 40), looks.water[0]);
  water.layer = Layers::NameToLayer(LayerNames::kWater);
  water.transform().SetPosition({0, -2.5f, 0});
  auto& waterBox = water.AddComponent<BoxCollider>();
  waterBox.isTrigger = true;
  waterBox.size = {400, 1, 400};
  auto& relay = water.AddComponent<ActionOnCollision>();
  relay.multiCollision = true;
  relay.layerNames = {LayerNames::kCharacter, LayerNames::kProp, LayerNames::kSplinter};
  auto& w = water.AddComponent<Water>();
  Water* wp = &w;
  // The lambda copies a pointer to the component, not a reference to a local, so it stays usable
  // after this function returns. Relay and Water sit on the same object.
  relay.myEvent.push_back([wp] { wp->DestroyObj(); });

  GameObject& domeTop = MeshObject(s, "SkyDomeTop", Primitives::Dome(300, 24, 8), looks.sky[0]);
  GameObject& domeBot = MeshObject(s, "SkyDomeBot", Primitives::Dome(300, 24, 8), looks.sky[0]);
  domeBot.transform().SetRotation(Rotation::Euler(180, 0, 0));
  // The domes surround the arena, so as shadow casters they could block the directional light for
  // everything inside.
  for (GameObject* d : {&domeTop, &domeBot}) d->GetComponent<MeshRenderer>()->castShadows = false;

  GameObject& env = MakeEnvironment(s, looks);

  RiderTemplates templates = MakeRiderTemplates(s, looks);
  // This rider is handed to the manager below as its NPCPrefab, the pattern for rivals.
  GameObject& rival = MakeRider(s, "NPC", true, true, looks, templates);
  GameObject& player = MakeRider(s, "Player", false, false, looks, templates);
  player.tag = "Player";

  Hud hud = MakeHud(s);
  // Dereferenced unchecked: MakeRider has to give the player a ControlMove. The HUD, autopilot,
  // double-tap area and manager are all tied to this one component.
  auto& pcm = *player.GetComponent<ControlMove>();
  pcm.pogoTxt = hud.pogoText;
  pcm.webTxt = hud.webText;
  // Switched on by the key o (or the hosts' autopilot option); off, it does nothing.
  player.AddComponent<Autopilot>().cm = &pcm;

  // Web flights: an arriving web freezes its victim; one whose victim has gone is removed.
  GameObject& flights = s.CreateObject("PlayBezier");
  auto& runner = flights.AddComponent<PlayBezier>();
  runner.myEvent.push_back([r = &runner] {
    // curItem is tested before its invalid flag is read; with no current item the call goes to
    // FreezeCollider.
    if (r->curItem && r->curItem->invalid)
      r->SimpleDestroy();
    else
      r->FreezeCollider();
  });

  // Double taps: a thin trigger over the whole plate (and the water around it) takes the
  // presses; the jump's own ray then looks for the floor alone.
  GameObject& taps = s.CreateObject("TapArea");
  auto& tapShape = taps.AddComponent<BoxCollider>();
  tapShape.isTrigger = true;
  tapShape.size = {200, 0.2f, 200};
  taps.AddComponent<DoubleTapJump>().cm = &pcm;

  // Camera rig: follows the player across the floor, looking down at it.
  GameObject& rig = s.CreateObject("CameraRig");
  auto& follow = rig.AddComponent<FollowPosiition>();
  follow.transTarget = &player;
  // Height is not copied, so a jump or a fall does not move the camera up or down.
  follow.copyX = follow.copyZ = true;
  GameObject& cam = s.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetParent(&rig.transform(), false);
  cam.transform().SetLocalPosition({0, 15, -10.5f});
  // The pitch matches the offset: 15 up and 10.5 back give atan(15 / 10.5), about 55 degrees, so
  // the view's centre falls on the rig's own position. Change one and the other must follow.
  cam.transform().SetLocalRotation(Rotation::Euler(55, 0, 0));
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 50;
  cam.AddComponent<CamHolder>();
  GameObject& confetti = s.CreateObject("WinEffect");
  confetti.transform().SetParent(&cam.transform(), false);
  confetti.transform().SetLocalPosition({0, -2, 6});
  // One burst of 120 plus 60 a second living 1.6 seconds makes about 216 particles, well under the
  // cap of 400.
  AddEffect(confetti, {.burst = 120, .rate = 60, .duration = 2, .lifetime = 1.6f, .speed = 7, .size = 0.22f,
                       .spread = 50, .gravity = 6, .start = {1, 0.85f, 0.3f, 1}, .end = {1, 0.3f, 0.6f, 0},
                       .maxParticles = 400, .oneShot = false});
  // Built switched off, so no confetti plays until something activates the object.
  confetti.SetActive(false);

  GameObject& managerGo = s.CreateObject("Manager");
  auto& mg = managerGo.AddComponent<Manager>();
  managerGo.AddComponent<ScreenshotKey>();
  managerGo.AddComponent<MatchTally>();
  mg.whiteMat = looks.white;
  mg.blackMat = looks.black;
  mg.cm = &pcm;
  mg.plane = &plane;
  mg.env = &env;
  mg.levelTxt = hud.levelText;
  mg.skyPlane = &water;
  mg.skyPlaneMats = looks.water;
  mg.skyDomeTop = &domeTop;
  mg.skyDomeBot = &domeBot;
  mg.skyDomeMats = looks.sky;
  // Creates Splash0 to Splash5, so looks.splash must hold at least six colours.
  for (int k = 0; k < 6; ++k) mg.splashes.push_back(&MakeSplash(s, k, looks.splash[static_cast<std::size_t>(k)]));
  mg.NPCMats = looks.rivals;
  mg.NPCPrefab = &rival;
  mg.panelWin = hud.panelWin;
  mg.panelFail = hud.panelFail;
}
}  // namespace Content
