// Rivals: escape pieces being cut away, wander, attack and circle their targets.
#include "characters/control_move.hpp"
#include "geometry/mesh_edges.hpp"
#include "names/layer_names.hpp"
#include "platform/math/random.hpp"
#include "platform/math/rotation.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

#include <cmath>

namespace {
// The drawn mesh is preferred, the collider's is the fallback. The pointer is borrowed from the
// component, so use it before the piece can change or go.
const Mesh* MeshOf(const GameObject& go) {
  if (auto* f = go.GetComponent<MeshFilter>(); f && f->mesh) return f->mesh.get();
  if (auto* c = go.GetComponent<MeshCollider>(); c && c->sharedMesh()) return c->sharedMesh().get();
  return nullptr;
}

// The floor one step ahead of `position` along `dir`.
bool FloorAhead(const Vec3& position, const Vec3& dir) {
  // The ray starts at a fixed 0.1, whatever height the position has. A direction that is not
  // finite counts as no floor.
  Vec3 origin(position.x + dir.x, 0.1f, position.z + dir.z);
  if (!std::isfinite(origin.x) || !std::isfinite(origin.z)) return false;
  Physics* physics = Physics::current();
  RaycastHit hit;
  return physics && physics->Raycast(origin, Vectors::down, 1000, hit, LayerNames::kBoard);
}
}  // namespace

// Escaping comes first and uses up the frame: the countdown stands still meanwhile. Otherwise a
// run-out countdown picks a new action, 1 for attack or 0 for wander, which is then followed frame
// by frame until the next choice.
void ControlMove::NPCStep() {
  if (NPCEscapeHole()) return;

  tRemain -= Time::deltaTime();
  // Written as "not at least 0" so that a NaN countdown decides rather than never again.
  if (!(tRemain >= 0)) {
    float interval;
    if (Random::Value() < attackProb) {
      std::vector<ControlMove*> characters = scene().FindObjectsOfType<ControlMove>();
      ControlMove* pick = characters.empty() ? nullptr
                                             : characters[static_cast<std::size_t>(Random::Range(0, static_cast<int>(characters.size())))];
      // The draw includes this rival itself. Drawing itself leaves no target, and the attack then
      // falls through to walking toward the last targetPos.
      cmTarget = pick == this ? nullptr : pick;
      ControlMove* target = cmTarget.get();
      targetTrans = target ? &target->gameObject() : nullptr;
      action = 1;
      interval = attackInterval;
    } else {
      int a = Random::Range(-25, 25);
      int b = Random::Range(-25, 25);
      targetPos = Vec3(static_cast<float>(a), 0, static_cast<float>(b));
      action = 0;
      // Range leaves out its upper bound for integers, so the draw of 0 or 1 becomes -1 or 1.
      clockwise = 2 * Random::Range(0, 2) - 1;
      interval = randomInterval;
    }
    // Spreads the decisions out: an interval of 10 gives 5 to 15 seconds, one of 3 gives 1.5 to
    // 4.5.
    tRemain = Random::Range(0.5f * interval, 1.5f * interval);
  }

  GameObject* target = targetTrans.get();
  if (action == 1 && target) {
    Vec3 at = target->transform().position();
    // Rolled every attacking frame, so webProb is a chance per frame and the throw rate grows with
    // the frame rate.
    if (Random::Value() < webProb && glm::distance(transform().position(), at) < 6) ThrowWeb(*target);
    NPCAttack(at);
  } else if (action == 1 || action == 0) {
    NPCMoveToward(targetPos);
  }
}

bool ControlMove::NPCEscapeHole() {
  NPCTurnFactor = NPCTurnFactor0;
  GameObject* sp = sawPoint.get();
  Vec3 saw3 = sp ? sp->transform().position() : transform().position();
  Physics* physics = Physics::current();
  RaycastHit hit;
  const Mesh* piece = nullptr;
  if (physics && physics->Raycast(saw3, Vectors::down, 1000, hit, LayerNames::kHole) && hit.gameObject)
    piece = MeshOf(*hit.gameObject);
  // The outline points are compared directly with the saw's world position below.
  PointSet edge = piece ? Utils::GetEdgePoints(*piece, nullptr) : PointSet();
  // A piece without a boundary offers no way out; the escape then runs as off any piece.
  if (!edge.empty()) {
    const Vec3* nearest = nullptr;
    float best = 0;
    for (const Vec3& p : edge) {
      float d = glm::distance(p, saw3);
      if (!nearest || d < best) {
        nearest = &p;
        best = d;
      }
    }
    Vec3 dir = Vectors::Normalized(*nearest - saw3);
    moveDir0 = dir;
    CombinedMove({.horizontal = dir.x, .vertical = dir.z});
    return true;
  }
  // Off the piece, the last escape direction carries on and fades, so the rival does not turn
  // straight back. From length 1 it steers for 11 frames: after ten fades 0.107 still passes,
  // after eleven 0.086 does not.
  if (glm::length(moveDir0) > 0.1f) {
    CombinedMove({.horizontal = moveDir0.x, .vertical = moveDir0.z});
    moveDir0 *= 0.8f;
    return true;
  }
  return false;
}

void ControlMove::NPCMoveToward(const Vec3& target) {
  NPCTurnFactor = NPCTurnFactor0;
  Vec3 position = transform().position();
  Vec3 dir = Vectors::Normalized(target - position);
  // With no floor ahead the rival stops for this frame. The zeroed countdown drops below zero at
  // the next NPCStep that gets past the escape, which forces a new decision.
  if (!FloorAhead(position, dir)) {
    tRemain = 0;
    CombinedMove({});
    return;
  }
  CombinedMove({.horizontal = dir.x, .vertical = dir.z});
}

void ControlMove::NPCAttack(const Vec3& target) {
  if (glm::distance(transform().position(), target) > attackMoveDist)
    NPCMoveToward(target);
  else
    NPCCirCleAround(target, clockwise);
}

void ControlMove::NPCCirCleAround(const Vec3& center, int clockwise) {
  Vec3 position = transform().position();
  Vec3 r = Vectors::Normalized(position - center);
  // A zero turn speed would make the angle infinite; it then adds nothing.
  float turn = turnSpeed != 0 ? NPCTurnFactor / turnSpeed : 0;
  if (!std::isfinite(turn)) turn = 0;
  // r points outwards from the centre, so 90 degrees is the tangent and anything more leans
  // inwards. With a factor of 10 and a turn speed of 4 this is 2.5 + 90 - 1 = 91.5 degrees, and
  // clockwise sets the sign.
  float theta = (turn + 90 - 1) * static_cast<float>(clockwise);
  Vec3 dir = Rotation::AngleAxis(theta, Vectors::up) * r;
  if (!FloorAhead(position, dir)) {
    tRemain = 0;
    CombinedMove({});
    return;
  }
  NPCTurnFactor *= 1.01f;
  CombinedMove({.horizontal = dir.x, .vertical = dir.z});
}
