/*
 * Runs one match from building the level to showing the result. Start reads the stored level,
 * picks the player and builds the level; Update then counts the characters left and, when a side
 * has none, schedules Win or Fail. The `finished` flag is shared by these steps and keeps Update
 * from scheduling a second result. Win stores the next level in Prefs, where the next Start reads
 * it. Update also handles a few keyboard shortcuts, and MeshTest stands apart from the match.
 */
#include "match/manager.hpp"

#include "characters/control_move.hpp"
#include "cutting/water.hpp"
#include "feedback/audio_holder.hpp"
#include "feedback/haptics.hpp"
#include "match/shuffle.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/csg/csg.hpp"
#include "platform/fx/particle_system.hpp"
#include "platform/input/input.hpp"
#include "platform/log/debug.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/shatter/shatter.hpp"
#include "platform/store/prefs.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/text.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace {
void SetMaterialOf(GameObject* go, const std::shared_ptr<Material>& m) {
  // A null material leaves the object's present one in place, so a sky index past the end of a
  // material list changes nothing.
  if (!go || !m) return;
  if (auto* r = go->GetComponent<MeshRenderer>()) r->SetMaterial(m);
}

void Show(GameObject* panel) {
  if (panel) panel->SetActive(true);
}
}  // namespace

int Manager::StoredLevel() { return std::clamp(Prefs::GetInt("Level", 1), 1, kMaxLevel); }

void Manager::Awake() {
  ah = scene().FindObjectOfType<AudioHolder>();
  FindSawAudio();
}

void Manager::Start() {
  int level = StoredLevel();
  Analytics::GameStarted(fmt::format("Level_{}", level));
  Time::SetTargetFrameRate(30);
  // The player must be found before GenerateLevel, which moves it to its random place. It is the
  // first ControlMove found without useNPC.
  player = nullptr;
  for (ControlMove* c : scene().FindObjectsOfType<ControlMove>())
    if (!c->useNPC) {
      player = c;
      break;
    }
  GenerateLevel();
  // Fail and FreezeTime leave the scale at 0, so a new match has to set it back to 1.
  Time::SetTimeScale(1);
}

void Manager::GenerateLevel() {
  int level = StoredLevel();
  if (Text* t = levelTxt.get()) t->text = fmt::format("Level - {}", level);
  // Level 7 gives t = 2 and k = 2: the floor scale is 3 + 0.6 * 2 = 4.2, the environment scale
  // 1.4, and 4 rivals are made. From level 15 on t stays at 5, so the floor stops at 6 and the
  // rivals at 7, while k keeps cycling through 0 to 5.
  int t = DifficultyStep(level);
  float s = 3.0f + 0.6f * static_cast<float>(t);
  if (GameObject* p = plane.get()) p->transform().SetLocalScale(Vec3(s));
  if (GameObject* e = env.get()) e->transform().SetLocalScale(Vec3(s / 3.0f));

  int k = SkyIndex(level);
  auto entry = [k](const auto& list) { return static_cast<std::size_t>(k) < list.size() ? list[static_cast<std::size_t>(k)] : nullptr; };
  for (GameObject* dome : {skyDomeTop.get(), skyDomeBot.get()}) {
    if (!dome) continue;
    SetMaterialOf(dome, entry(skyDomeMats));
    if (k == 4 || k == 5) dome->transform().Rotate({-90, 0, 0}, true);
  }
  if (GameObject* water = skyPlane.get()) {
    SetMaterialOf(water, entry(skyPlaneMats));
    if (auto* w = water->GetComponent<Water>())
      w->splashPrefab = static_cast<std::size_t>(k) < splashes.size() ? splashes[static_cast<std::size_t>(k)] : nullptr;
    // The water surface is drawn for sky indices 1, 3 and 5 only; its material and splash are set
    // either way.
    if (auto* r = water->GetComponent<MeshRenderer>()) r->enabled = k % 2 == 1;
  }

  Bounds bounds;
  // Read after the floor has been scaled above, because the spawn area below is taken from these
  // bounds.
  if (GameObject* p = plane.get())
    if (auto* r = p->GetComponent<MeshRenderer>()) bounds = r->bounds();
  Vec3 lo = bounds.min(), hi = bounds.max();

  // Materials are dealt by index, so shuffling varies which rival gets which without using a list
  // entry twice. Rivals beyond the end of the list keep the prefab's material.
  NPCMats = Utils::Shuffle(NPCMats);
  int n = t + 2;
  // Turns 0 to n - 1 each place a rival and turn n places the player, all at least 3 units inside
  // the floor's edges. Without a prefab the turns still count up, so the loop ends and the player
  // is still placed.
  for (int i = 0;; ++i) {
    float x = Random::Range(lo.x + 3, hi.x - 3);
    float z = Random::Range(lo.z + 3, hi.z - 3);
    if (i == n) {
      if (ControlMove* pl = player.get()) pl->transform().SetPosition({x, 0.5f, z});
      break;
    }
    GameObject* tmpl = NPCPrefab.get();
    if (!tmpl) continue;
    GameObject& npc = scene().Instantiate(*tmpl, {x, 0.5f, z}, Rotation::identity);
    npc.name = fmt::format("NPC_{}", i);
    auto* c = npc.GetComponent<ControlMove>();
    if (c && static_cast<std::size_t>(i) < NPCMats.size())
      if (MeshRenderer* body = c->render.get()) body->SetMaterial(NPCMats[static_cast<std::size_t>(i)]);
    // The upper limit rises with difficulty: at t = 5 speeds lie between 0.5 and 0.7, at t = 0 all
    // are 0.5.
    if (c) c->moveSpeed = Random::Range(0.5f, 0.5f + 0.04f * static_cast<float>(t));
  }
}

void Manager::Update() {
  if (Input::GetKeyDown("r")) scene().ReloadScene();
  if (Input::GetKeyDown("t")) {
    // The rivals are made at start: the first one still in play is the target.
    if (!cmNPC)
      for (ControlMove* c : scene().FindObjectsOfType<ControlMove>())
        if (c->useNPC) {
          cmNPC = c;
          break;
        }
    if (ControlMove* thrower = cm.get(); thrower && cmNPC) thrower->ThrowWeb(cmNPC->gameObject());
  }
  // Toggles between 0 and 1: a running match at 1 goes to 0, a stopped one back to 1.
  if (Input::GetKeyDown("space")) Time::SetTimeScale(1 - Time::timeScale());
  if (Input::GetKeyDown("b"))
    if (Shatter* shatter = scene().FindObjectOfType<Shatter>()) shatter->Break();

  int rivals = 0, players = 0;
  scene().ForEachObjectOfType<ControlMove>([&](const ControlMove& c) { (c.useNPC ? rivals : players) += 1; });
  // Rivals are checked first, so if both sides vanish in the same frame the match is won. The flag
  // is set at once, not in Win, because Update runs again before the delayed call does.
  if (rivals == 0 && !finished) {
    finished = true;
    Invoke([this] { Win(); }, 1);
  }
  if (players == 0 && !finished) {
    finished = true;
    Invoke([this] { Fail(); }, 1);
  }
}

void Manager::Win() {
  int level = StoredLevel();
  Analytics::GameFinished(fmt::format("Win_Level_{}", level), true, 1.0);
  finished = true;
  if (Camera* c = Camera::main())
    if (auto* fx = c->gameObject().GetComponentInChildren<ParticleSystem>(true)) {
      fx->gameObject().SetActive(true);
      fx->Play();
    }
  if (AudioHolder* h = ah.get()) h->PlaySound(AudioHolder::SFX::Smoke, false);
  Utils::HapticNotification(1);
  Show(panelWin.get());
  // The report above already holds the level just won, so storing comes last. A win at kMaxLevel
  // stores kMaxLevel again.
  Prefs::SetInt("Level", std::min(StoredLevel() + 1, kMaxLevel));
}

void Manager::Fail() {
  int level = StoredLevel();
  Analytics::GameFinished(fmt::format("Fail_Level_{}", level), false, 0.0);
  Utils::HapticNotification(1);
  finished = true;
  Time::SetTimeScale(0);
  Show(panelFail.get());
}

void Manager::FreezeTime() { Time::SetTimeScale(0); }

// Subtracts b's mesh from a's, each with its world placement, and shows the result with a's
// material. Nothing is created when an object or mesh is absent or the subtraction fails.
void Manager::MeshTest() {
  GameObject* ga = a.get();
  GameObject* gb = b.get();
  auto* fa = ga ? ga->GetComponent<MeshFilter>() : nullptr;
  auto* fb = gb ? gb->GetComponent<MeshFilter>() : nullptr;
  if (!fa || !fb || !fa->mesh || !fb->mesh) return;
  auto place = [](const Transform& t) { return Placement{t.position(), t.rotation(), t.lossyScale()}; };
  CsgResult r = Csg::Difference(*fa->mesh, place(ga->transform()), *fb->mesh, place(gb->transform()));
  if (!r.ok) {
    Debug::Log("MeshTest: {0}", r.error);
    return;
  }
  GameObject& out = scene().CreateObject("MeshTest");
  out.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>(std::move(r.mesh));
  if (auto* ra = ga->GetComponent<MeshRenderer>()) out.AddComponent<MeshRenderer>().sharedMaterial = ra->sharedMaterial;
}
