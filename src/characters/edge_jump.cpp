// A rider about to lose its piece of floor may hop off it: turn round, jump over the
// piece's nearest edge onto the floor beyond, turn back.
#include "characters/control_move.hpp"
#include "characters/edge_landing.hpp"
#include "feedback/haptics.hpp"
#include "names/layer_names.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/animator.hpp"
#include "platform/tween/tweening.hpp"
#include "platform/ui/joystick.hpp"

#include <cmath>

namespace {
// Past the edge by more than a rider's capsule radius, so that it lands clear of the hole.
constexpr float kLandingMargin = 0.6f;
constexpr float kHopHeight = 1.2f;
}  // namespace

void ControlMove::TriggerEdgeJump(GameObject& planeObj) {
  if (!enableMove || tapJumping) return;
  // Signed on purpose: only a push up or to the right counts. The player pushes with the
  // joystick, or the keyboard axes while the joystick is idle; a rival with its own
  // steering, so that the player's stick never decides whether a rival escapes.
  float v, h;
  if (useNPC) {
    v = steering.vertical;
    h = steering.horizontal;
  } else {
    Joystick* j = joystick.get();
    v = j ? j->Vertical() : 0.0f;
    h = j ? j->Horizontal() : 0.0f;
    if (std::abs(v) <= 0.1f && std::abs(h) <= 0.1f) {
      v = Input::GetAxis(vAxis);
      h = Input::GetAxis(hAxis);
    }
  }
  if (!(v >= 0.1f) && !(h >= 0.1f)) return;
  if (!useNPC) Utils::HapticImpact(0);

  GameObject* sp = sawPoint.get();
  Vec3 origin = sp ? sp->transform().position() : transform().position();
  RaycastHit hit;
  Physics* physics = Physics::current();
  if (!physics || !physics->Raycast(origin, Vectors::down, 1000, hit, LayerNames::kHole) || hit.gameObject != &planeObj)
    return;
  // Found now, while the piece still has its outline; the rider keeps its height over the floor.
  Vec3 from = transform().position();
  std::optional<EdgeJumps::Landing> landing = EdgeJumps::FindLanding(planeObj, from, kLandingMargin, *physics);
  Vec3 to = landing ? landing->point : from;
  if (landing && landing->onFloor) to.y += from.y - hit.point.y;
  StartCoroutine(EdgeJumpCoroutine(to));
}

Routine ControlMove::EdgeJumpCoroutine(Vec3 landing) {
  SplitLine();
  if (CharacterMover* c = ctrl.get()) c->enabled = false;
  enableMove = false;
  CombinedMove({});
  Vec3 rot0 = transform().eulerAngles();
  co_await Tweening::Rotate(transform(), rot0 + Vec3(0, 180, 0), 0.25f, RotateMode::Fast).Completion();

  if (Animator* a = anim.get()) {
    a->ResetTrigger("EdgeJump");
    a->SetTrigger("EdgeJump");
  }
  // The hop: with the capsule off, the rider follows the arc over the edge.
  Tween hop = Tweening::Jump(transform(), landing, kHopHeight, 1, 0.8f);
  hop.SetEase(Ease::Linear);
  co_await hop.Completion();

  co_await Tweening::Rotate(transform(), rot0, 0.25f, RotateMode::Fast).Completion();

  if (CharacterMover* c = ctrl.get()) c->enabled = true;
  enableMove = true;
  // The jump was movement, as the pogo jump is: the still frames count afresh from here.
  stayCount = -1;
}
