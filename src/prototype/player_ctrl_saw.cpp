/*
 * Moves a character by two input axes taken relative to the camera's heading. With useCtrl set,
 * CombinedMove drives a CharacterMover and adds the gravity that Update keeps; otherwise it sends
 * a NavMeshAgent to a point just ahead. Awake must run first, since it caches the components and
 * the base mine speed that the other methods use. The ground material comes from a ray on the
 * agent path and from collision contacts. The remaining methods extend the cart train, size
 * objects to fit a cart and restart the level-up effects.
 */
#include "prototype/player_ctrl_saw.hpp"

#include "platform/fx/particle_system.hpp"
#include "platform/ui/world_text.hpp"
#include "platform/input/input.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/rotation.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_surface.hpp"
#include "platform/navigation/terrain.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"
#include "util/scene_utils.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kCartSpacing = 1.2f;
constexpr float kNavSearch = 100;

std::shared_ptr<Material> TerrainMaterial(const GameObject* go) {
  const Terrain* t = go ? go->GetComponent<Terrain>() : nullptr;
  return t ? t->materialTemplate : nullptr;
}
}  // namespace

std::string LogText(PlayerCTRLSaw::Action action) { return action == PlayerCTRLSaw::Action::Dig ? "Dig" : "Trade"; }

void PlayerCTRLSaw::Awake() {
  ctrl = GetComponent<CharacterMover>();
  if (Camera* cam = Camera::main()) camTrans = &cam->transform();
  anim = GetComponent<Animator>();
  layerActions = ListToDict(layerActionsTmp);
  if (Animator* a = anim.get()) mineSpeed0 = a->GetFloat("MineSpeed");
  navme = GetComponent<NavMeshAgent>();
  // The mover's own gravity is the opposite of useCtrl, because CombinedMove adds appliedGravity
  // itself in that mode and the fall would otherwise count twice. SetUseCtrl keeps the same rule.
  if (CharacterMover* m = ctrl.get()) m->useGravity = !useCtrl;
}

void PlayerCTRLSaw::Start() {
  const Transform& t = transform();
  const Vec3 e = t.eulerAngles();
  transform0 = {t.position(), {Rotation::Wrap360(e.x), Rotation::Wrap360(e.y), Rotation::Wrap360(e.z)}};
}

void PlayerCTRLSaw::Update() {
  // On the ground the value restarts at constantGravity; in the air it grows by that much per
  // second, so half a second after leaving the ground it is 1.5 times constantGravity.
  if (useCtrl)
    if (CharacterMover* m = ctrl.get())
      appliedGravity = m->isGrounded() ? constantGravity : appliedGravity + constantGravity * Time::deltaTime();
  const float v = Input::GetAxis(vAxis), h = Input::GetAxis(hAxis);
  // Tiny input is replaced by zero, but the call is still made: gravity must go on acting, the saw
  // callback must hear the stop and the animator's Speed must fall to 0.
  if (std::abs(v) > 0.01f || std::abs(h) > 0.01f)
    CombinedMove({.horizontal = h, .vertical = v});
  else
    CombinedMove({});
}

// Normalising after the height is dropped keeps the speed independent of the camera's pitch:
// looking 60 degrees down, the flat part of forward is only 0.5 long and is brought back to 1.
Vec3 PlayerCTRLSaw::FlatCameraAxis(const Vec3& axis) const {
  // Flat: the walker's height has no place in a direction on the ground.
  return Vectors::Normalized(Vec3(axis.x, 0, axis.z));
}

void PlayerCTRLSaw::CombinedMove(Steering input) {
  const Transform* cam = camTrans.get();
  const Vec3 f = cam ? FlatCameraAxis(cam->forward()) : Vectors::forward;
  const Vec3 r = cam ? FlatCameraAxis(cam->right()) : Vectors::right;
  const float x = input.horizontal, y = input.vertical;
  const Vec3 a = f * y, b = r * x;
  const float dt = Time::deltaTime();

  if (useCtrl) {
    const Vec3 velocity = 7.0f * (a + b) + Vec3(0, appliedGravity, 0);
    // The factor 0.5 applies to the whole velocity, gravity included: full forward input moves 7 x
    // 0.5 = 3.5 units per second.
    if (CharacterMover* m = ctrl.get()) m->Move(velocity * dt * 0.5f);
    if (glm::length(a) > 0.1f || glm::length(b) > 0.1f) {
      if (sawing) sawing(true);
      // Travel straight along +z gives an atan2 of 0 and so a yaw of 180: the object is turned
      // half round from its direction of travel.
      const Quat target = Rotation::AngleAxis(glm::degrees(std::atan2(velocity.x, velocity.z)) + 180, Vectors::up);
      // A frame of 0.02 s blends 0.2 of the way to the target. The clamp stops long frames from
      // overshooting: from 0.1 s on, the turn is completed at once.
      lookDir = Rotation::Nlerp(lookDir, target, std::clamp(dt * 10, 0.0f, 1.0f));
      transform().SetRotation(lookDir);
    } else if (sawing) {
      sawing(false);
    }
  } else if (NavMeshAgent* agent = navme.get()) {
    // The destination is relative to where the character stands now and is set again on each call,
    // so with zero input it falls on the character's own position instead of leaving an old goal
    // in force.
    Vec3 target = transform().position() + a + b;
    Vec3 found;
    // Without a mesh or a point within reach, the unsnapped target is used and groundMat keeps its
    // previous value.
    if (const NavMesh* mesh = NavMeshSurface::Find(scene()); mesh && mesh->SamplePosition(target, kNavSearch, found)) {
      // The ground right at the point: the first collider met just above or below it.
      RaycastHit hit;
      const Physics* physics = Physics::current();
      groundMat = physics && physics->Raycast(found + Vectors::up * 0.5f, Vectors::down, 1.0f, hit)
                      ? TerrainMaterial(hit.gameObject)
                      : nullptr;
      target = found;
    }
    agent->SetDestination(target);
  }
  // Diagonal input of (1, 1) has length 1.41 and is capped at 1.
  if (Animator* an = anim.get()) an->SetFloat("Speed", std::min(std::sqrt(y * y + x * x), 1.0f));
}

void PlayerCTRLSaw::OnCollisionEnter(const Collision& c) { GroundContact(c); }
void PlayerCTRLSaw::OnCollisionStay(const Collision& c) { GroundContact(c); }

void PlayerCTRLSaw::GroundContact(const Collision& c) {
  // A normal with y above 0.9 lies within about 26 degrees of straight up. A steeper contact, such
  // as a wall, clears the material, so the contact reported last decides.
  groundMat = c.normal.y > 0.9f ? TerrainMaterial(c.gameObject) : nullptr;
}

std::map<PlayerCTRLSaw::Action, Ref<ActionStayCollision>> PlayerCTRLSaw::ListToDict(
    const std::vector<LayerActions>& rList) const {
  std::map<Action, Ref<ActionStayCollision>> out;
  for (const LayerActions& la : rList)
    if (!out.emplace(la.action, la.asc).second)
      Debug::Log("PlayerCTRLSaw {0}: layerActionsTmp binds {1} more than once; only its first binding is kept",
                 LogText(gameObject()), LogText(la.action));
  return out;
}

GameObject* PlayerCTRLSaw::AddCart() {
  GameObject* train = carts.get();
  GameObject* prefab = cartPrefab.get();
  if (!train || !prefab) {
    Debug::Log("PlayerCTRLSaw {0}: a cart needs a train and a cart template", LogText(gameObject()));
    return nullptr;
  }
  // The reference must be chosen before the new cart is parented, as it would then count as the
  // last cart itself. The first cart goes behind this character, later ones behind the end of the
  // train.
  const Transform& reference = CartCount() == 0 ? transform() : LastCart()->transform();
  GameObject& cart = scene().Instantiate(*prefab, reference.position() - kCartSpacing * reference.forward(),
                                         reference.rotation());
  cart.transform().SetParent(&train->transform(), true);
  return &cart;
}

int PlayerCTRLSaw::CartCount() const {
  const GameObject* train = carts.get();
  return train ? train->transform().childCount() : 0;
}

GameObject* PlayerCTRLSaw::LastCart() const {
  const int n = CartCount();
  // A count above 0 implies that the train exists, so `carts` can be dereferenced here without
  // another check.
  return n == 0 ? nullptr : &carts->transform().GetChild(n - 1)->gameObject();
}

int PlayerCTRLSaw::LayerCapacity() const {
  // The division is done in float so that ceil has a fraction to round up: a capacity of 10 gives
  // 4, where integer division would give 3.
  return static_cast<int>(std::ceil(static_cast<float>(cartCapacity) / 3.0f));
}

// Finds one uniform scale at which an object suits the first cart, by volume (s1) and by longest
// side (s2), never above 0.5. The cube root turns a volume ratio into a side ratio. For a 2 x 2 x
// 2 cart with capacity 100 and a unit cube, room is 0.08, s1 the cube root of 0.032 or about 0.32,
// and s2 1.6, so the result is 0.32.
Vec3 PlayerCTRLSaw::ComputeScale(const GameObject& a) const {
  const Bounds c = CartCount() > 0 ? Utils::GetChildrenBounds(carts->transform().GetChild(0)->gameObject()) : Bounds{};
  const Bounds s = Utils::GetSelfBounds(a);
  const Vec3 cs = c.size(), ss = s.size();
  const float room = cs.x * cs.y * cs.z / static_cast<float>(cartCapacity);
  const float s1 = std::pow(room / (ss.x * ss.y * ss.z) * 0.5f * 0.8f, 0.33333334f);
  const float s2 = std::min({cs.x, cs.y, cs.z}) / std::max({ss.x, ss.y, ss.z}) * 0.8f;
  // s1 has to stay first: comparisons with NaN are false, so min keeps a NaN in first place and
  // the test below can catch it, while a later one would be passed over.
  float r = std::min({s1, s2, 0.5f});
  if (std::isnan(r)) r = 0;  // an empty cart and an object without size
  return Vec3(r);
}

void PlayerCTRLSaw::UpdateMineSpeed(float multiplier) {
  // Scales the speed read in Awake, not the current one, so repeated calls do not compound: 1.5
  // set twice is still 1.5 times the base.
  if (Animator* a = anim.get()) a->SetFloat("MineSpeed", mineSpeed0 * multiplier);
}

void PlayerCTRLSaw::LevelUp() {
  for (ParticleSystem* fx : {healBig.get(), healOnce.get()})
    if (fx) {
      fx->Stop();
      fx->Play();
    }
}

void PlayerCTRLSaw::SetUseCtrl(bool value) {
  useCtrl = value;
  // Fall speed built up before the switch must not carry over into the new mode; the agent's path
  // is dropped below for the same reason.
  appliedGravity = 0;
  if (CharacterMover* m = ctrl.get()) m->useGravity = !value;
  if (NavMeshAgent* agent = navme.get()) agent->ResetPath();
}

Routine PlayerCTRLSaw::SpendCoroutine(int, bool) { co_await NextFrame{}; }

void PlayerCTRLSaw::OnCloned(const CloneMap& map) {
  for (LayerActions& la : layerActionsTmp) map.RemapInPlace(la.asc);
  // The map built in Awake holds its own references, so remapping the list above does not reach
  // them.
  for (auto& [action, asc] : layerActions) map.RemapInPlace(asc);
  map.RemapInPlace(shovel);
  map.RemapInPlace(words);
  map.RemapInPlace(carts);
  map.RemapInPlace(healBig);
  map.RemapInPlace(healOnce);
  map.RemapInPlace(gemCount);
}
