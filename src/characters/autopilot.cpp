#include "characters/autopilot.hpp"

#include "characters/control_move.hpp"
#include "characters/prop.hpp"
#include "names/layer_names.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_state.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/panel.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265f;
// Headings tried when the wanted one is not safe.
constexpr int kHeadings = 16;
// How far ahead a heading is followed, in frames, and how often it is probed on the way.
constexpr int kHorizon = 30;
constexpr int kProbeEvery = 3;
// A probe also looks this far past the rider along its way: the capsule and the saw reach
// beyond its centre.
constexpr float kReach = 0.8f;
// Floor wanted around the end of a heading's way: room to turn.
constexpr float kRoom = 2.0f;
// How far a look for open floor reaches, and how much floor a lap around a rival wants.
constexpr float kOpenReach = 10;
constexpr float kLapFloor = 0.75f;
// Frames between choices of the rival to hunt.
constexpr int kRetargetFrames = 15;
// Props nearer than this are worth a detour.
constexpr float kPropDetour = 7;
// A web takes 0.5 s to fly; thrown into this window before a piece breaks, the frozen rival
// is still on it when it does.
constexpr float kWebEarliest = 3.2f;
constexpr float kWebLatest = 0.8f;

Vec2 Flat(const Vec3& v) { return {v.x, v.z}; }
Vec2 Unit(Vec2 v) {
  float l = glm::length(v);
  return l > 1e-5f ? v / l : Vec2(0);
}
Vec2 Turned(Vec2 v, float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
float SignedAngle(Vec2 from, Vec2 to) { return std::atan2(from.x * to.y - from.y * to.x, glm::dot(from, to)); }

bool Hits(const Vec2& at, const char* layer, RaycastHit* out = nullptr) {
  Physics* physics = Physics::current();
  if (!physics || !std::isfinite(at.x) || !std::isfinite(at.y)) return false;
  RaycastHit hit;
  bool h = physics->Raycast(Vec3(at.x, 0.1f, at.y), Vectors::down, 1000, hit, layer);
  if (out) *out = hit;
  return h;
}
bool Floor(const Vec2& at) { return Hits(at, LayerNames::kBoard); }
bool OnPiece(const Vec2& at) { return Hits(at, LayerNames::kHole); }
// Floor to stand on: plate, no hole, no piece about to break.
bool Safe(const Vec2& at) { return Floor(at) && !OnPiece(at); }

bool OnScreen(const Vec3& world, const InputState& in) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  Vec3 px = cam->WorldToScreenPoint(world, in.screenSize());
  Vec2 screen = in.screenSize();
  return px.z > 0 && px.x >= 0 && px.y >= 0 && px.x <= screen.x && px.y <= screen.y;
}

// The nearest safe point around `from` on rings out to `maxRadius`, with `room` of safe
// floor around it; only points the screen shows when `shown` is given.
bool NearestSafe(Vec2 from, float minRadius, float maxRadius, float room, Vec2& out,
                 const InputState* shown = nullptr) {
  for (float r = minRadius; r <= maxRadius; r += 0.75f)
    for (int k = 0; k < 24; ++k) {
      Vec2 p = from + Turned(Vec2(r, 0), 2 * kPi * static_cast<float>(k) / 24);
      if (shown && !OnScreen(Vec3(p.x, 0, p.y), *shown)) continue;
      bool clear = Safe(p);
      for (int j = 0; clear && j < 8; ++j) clear = Safe(p + Turned(Vec2(room, 0), kPi * static_cast<float>(j) / 4));
      if (clear) {
        out = p;
        return true;
      }
    }
  return false;
}
// The way to the most floor: each heading weighted by how far the floor runs along it.
Vec2 OpenDirection(Vec2 from) {
  Vec2 sum(0);
  for (int i = 0; i < kHeadings; ++i) {
    Vec2 h = Turned(Vec2(1, 0), 2 * kPi * static_cast<float>(i) / kHeadings);
    float run = 0;
    while (run < kOpenReach && Safe(from + h * (run + 1))) run += 1;
    sum += h * run;
  }
  return Unit(sum);
}

// How much of the ring around `centre` is floor to ride on, from 0 to 1.
float FloorAround(Vec2 centre, float radius) {
  int safe = 0;
  for (int k = 0; k < 12; ++k) safe += Safe(centre + Turned(Vec2(radius, 0), 2 * kPi * static_cast<float>(k) / 12));
  return static_cast<float>(safe) / 12;
}
}  // namespace

ControlMove* Autopilot::PickTarget(const ControlMove& me, Vec2 from) const {
  // The nearest rival with floor around it; the nearest of all when none has.
  ControlMove *best = nullptr, *nearest = nullptr;
  float bestD = 0, nearestD = 0;
  scene().ForEachObjectOfType<ControlMove>([&](ControlMove& c) {
    if (&c == &me || !c.useNPC) return;
    Vec2 at = Flat(c.transform().position());
    float d = glm::distance(at, from);
    if (!nearest || d < nearestD) {
      nearest = &c;
      nearestD = d;
    }
    if ((!best || d < bestD) && FloorAround(at, orbitRadius) >= kLapFloor) {
      best = &c;
      bestD = d;
    }
  });
  return best ? best : nearest;
}

void Autopilot::SetActive(bool on) {
  if (active == on) return;
  active = on;
  pointer_.clear();
  // Handing the rider back leaves the stick where a released thumb leaves it.
  if (!on)
    if (InputState* in = InputState::current()) in->QueueStick({});
}

void Autopilot::Update() {
  if (Input::GetKeyDown(kToggleKey)) SetActive(!active);
  if (!active) return;
  if (PanelShowing()) {
    // The match is over or paused: the thumb leaves the screen until play goes on.
    pointer_.clear();
    if (InputState* in = InputState::current()) in->QueueStick({});
    return;
  }
  ControlMove* me = cm.get();
  if (!me || Time::deltaTime() <= 0) return;
  WatchPieces();
  FeedPointer();
  Steer(*me);
}

bool Autopilot::PanelShowing() {
  if (panels_.empty())
    for (Panel* p : scene().FindObjectsOfType<Panel>(true)) panels_.emplace_back(p);
  return std::any_of(panels_.begin(), panels_.end(), [](const Ref<Panel>& p) {
    return p && p->gameObject().activeInHierarchy();
  });
}

void Autopilot::WatchPieces() {
  int layer = Layers::NameToLayer(LayerNames::kHole);
  std::erase_if(pieces_, [](const Piece& p) {
    GameObject* go = p.object.get();
    return !go || !go->GetComponent<MeshCollider>();
  });
  for (GameObject* go : scene().objects()) {
    if (go->layer != layer || go->pendingRemoval() || !go->GetComponent<MeshCollider>()) continue;
    bool known = std::any_of(pieces_.begin(), pieces_.end(), [go](const Piece& p) { return p.object.get() == go; });
    if (!known) pieces_.push_back({go, Time::frameCount()});
  }
}

float Autopilot::PieceTimeLeft(const Vec3& at) const {
  RaycastHit hit;
  if (!Hits(Flat(at), LayerNames::kHole, &hit)) return -1;
  const ControlMove* me = cm.get();
  // The piece flashes flashLoop times and shakes one interval longer, then breaks.
  float lasts = me ? me->flashInterval * static_cast<float>(2 * me->flashLoop + 1) : 7.0f;
  for (const Piece& p : pieces_)
    if (p.object.get() == hit.gameObject)
      return lasts - static_cast<float>(Time::frameCount() - p.firstFrame) * Time::deltaTime();
  return lasts;
}

void Autopilot::Tap(const Vec3& world, int presses) {
  for (int i = 0; i < presses; ++i) {
    pointer_.push_back({world, true});
    pointer_.push_back({world, false});
  }
}

// One pointer change a frame, as a finger makes them: the press and the release of a tap
// land on different frames.
void Autopilot::FeedPointer() {
  if (pointer_.empty()) return;
  InputState* in = InputState::current();
  Camera* cam = Camera::main();
  Pointer next = pointer_.front();
  pointer_.erase(pointer_.begin());
  if (!in || !cam) return;
  Vec3 px = cam->WorldToScreenPoint(next.world, in->screenSize());
  Vec2 pixel(px.x, px.y);
  in->PointerMove(pixel);
  if (next.down)
    in->PointerDown(pixel);
  else
    in->PointerUp(pixel);
}

void Autopilot::Steer(ControlMove& me) {
  InputState* in = InputState::current();
  if (!in) return;
  const int frame = Time::frameCount();
  const float dt = Time::deltaTime();
  const Vec3 P3 = me.transform().position();
  const Vec2 P = Flat(P3);
  const float step = 7.0f * me.moveSpeed * dt;
  const float turn = std::clamp(dt * me.turnSpeed, 0.0f, 1.0f);
  // It rides backwards along its own forward axis; before its first move it turns at once.
  const bool never = me.lookDir.x == 0 && me.lookDir.y == 0 && me.lookDir.z == 0 && me.lookDir.w == 0;
  const Vec2 heading = never ? Vec2(0) : Unit(-Flat(me.transform().forward()));
  const bool busy = !me.enableMove || me.tapJumping;

  const float myPiece = PieceTimeLeft(P3);
  const bool onPiece = myPiece >= 0;

  // What it wants: off a piece, a prop close by, or a lap around the nearest rival.
  Vec2 goal(0);
  Vec2 exit(0);
  bool haveExit = false;
  if (onPiece) {
    haveExit = NearestSafe(P, 0.75f, 12, kReach, exit);
    goal = haveExit ? Unit(exit - P) : Unit(-P);
  } else {
    float bestProp = kPropDetour;
    scene().ForEachObjectOfType<Prop>([&](Prop& p) {
      if (p.transform().parent()) return;  // collected, on its way out
      Vec2 at = Flat(p.transform().position());
      float d = glm::distance(at, P);
      if (d < bestProp && Safe(at)) {
        bestProp = d;
        goal = Unit(at - P);
      }
    });
    if (goal == Vec2(0)) {
      // The hunted rival is kept a while, and picked where there is floor to lap it on.
      ControlMove* target = target_.get();
      if (!target || frame >= retarget_) {
        target = PickTarget(me, P);
        target_ = target;
        retarget_ = frame + kRetargetFrames;
      }
      if (target) {
        Vec2 rel = P - Flat(target->transform().position());
        float d = glm::length(rel);
        Vec2 u = d > 1e-3f ? rel / d : Vec2(1, 0);
        Vec2 t = static_cast<float>(clockwise_) * Vec2(-u.y, u.x);
        if (d > 2.5f * orbitRadius)
          goal = Unit(-u + 0.5f * t);
        else
          goal = Unit(t + std::clamp((orbitRadius - d) / orbitRadius, -1.0f, 1.0f) * 1.5f * u);
      } else {
        goal = Unit(-P);
      }
    }
  }
  if (goal == Vec2(0)) goal = heading == Vec2(0) ? Vec2(0, 1) : heading;

  // How many frames a heading keeps it on safe floor, as its turn and speed would take it.
  auto safeFrames = [&](Vec2 want) {
    Vec2 pos = P, dir = heading == Vec2(0) ? want : heading;
    for (int k = 1; k <= kHorizon; ++k) {
      dir = Turned(dir, turn * SignedAngle(dir, want));
      pos += dir * step;
      if (k % kProbeEvery) continue;
      Vec2 ahead = pos + dir * kReach;
      if (!Floor(pos) || !Floor(ahead)) return k - kProbeEvery;
      // Riding off a piece is the point; onto one is not.
      if (!onPiece && (OnPiece(pos) || OnPiece(ahead))) return k - kProbeEvery;
    }
    // Floor that narrows ahead is a trap even when the way there is clear.
    for (int j = 0; j < 6; ++j)
      if (!Floor(pos + Turned(dir * kRoom, kPi * static_cast<float>(j - 3) / 6))) return kHorizon - 1;
    return kHorizon;
  };

  Vec2 choice = goal;
  int best = safeFrames(goal);
  if (best < kHorizon) {
    // Hemmed in, it heads for open floor rather than for what it wanted.
    Vec2 open = onPiece ? goal : OpenDirection(P);
    if (open == Vec2(0)) open = goal;
    float bestDot = -2;
    for (int i = 0; i < kHeadings; ++i) {
      Vec2 h = Turned(goal, 2 * kPi * static_cast<float>(i) / kHeadings);
      int f = safeFrames(h);
      float dot = glm::dot(h, open);
      if (f > best || (f == best && dot > bestDot)) {
        best = f;
        bestDot = dot;
        choice = h;
      }
    }
    // Blocked one way round: lap the other way.
    if (!onPiece && glm::dot(choice, goal) < 0) clockwise_ = -clockwise_;
  }

  if (!busy && pointer_.empty()) {
    // A piece it cannot ride off before it breaks, or floor running out whichever way it
    // turns: jump clear.
    if (me.pogoCount > 0 && frame - lastJumpFrame_ > 60) {
      float ride = haveExit ? glm::distance(exit, P) / (step / dt) + 0.4f : 1e9f;
      bool cornered = !onPiece && best < kHorizon / 3;
      if ((onPiece && ride > myPiece - 0.3f) || cornered) {
        Vec2 landing;
        // A finger reaches only what the screen shows.
        if (NearestSafe(P, 3, 30, 1.5f, landing, in)) {
          Tap(Vec3(landing.x, 0, landing.y), 2);
          lastJumpFrame_ = frame;
        }
      }
    }
    // A rival on a piece that will break before a web's freeze ends stays for the fall.
    if (pointer_.empty() && me.webCount > 0 && frame - lastWebFrame_ > 20) {
      scene().ForEachObjectOfType<ControlMove>([&](ControlMove& c) {
        if (!c.useNPC || !c.enableMove || !pointer_.empty()) return;
        Vec3 at = c.transform().position();
        float left = PieceTimeLeft(at);
        if (left < kWebLatest || left > kWebEarliest || !OnScreen(at, *in)) return;
        Tap(at, 1);
        lastWebFrame_ = frame;
      });
    }
  }

  // Just before its piece breaks, a push up or right makes the rider hop off the edge.
  if (onPiece && myPiece < 0.3f && choice.x < 0.1f && choice.y < 0.1f)
    choice = std::abs(choice.x) > std::abs(choice.y) ? Vec2(0.15f, choice.y) : Vec2(choice.x, 0.15f);
  // Read from the next frame on, as a thumb's move between frames: what runs later in this
  // frame (a piece breaking, which asks the stick whether to hop) still reads the old one.
  in->QueueStick({.horizontal = choice.x, .vertical = choice.y});  // world x sideways, z forward
}
