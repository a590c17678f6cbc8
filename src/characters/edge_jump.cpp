// A rider about to lose its piece of floor may hop off it: turn round, jump, turn back.
#include "characters/control_move.hpp"
#include "feedback/haptics.hpp"
#include "names/layer_names.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/animator.hpp"
#include "platform/tween/tweening.hpp"
#include "platform/ui/joystick.hpp"

void ControlMove::TriggerEdgeJump(GameObject& planeObj) {
  if (!enableMove || tapJumping) return;
  // Signed on purpose: only a push up or to the right counts, and every rider reads the
  // one joystick.
  Joystick* j = joystick.get();
  if ((j ? j->Vertical() : 0.0f) < 0.1f && (j ? j->Horizontal() : 0.0f) < 0.1f) return;
  if (!useNPC) Utils::HapticImpact(0);

  GameObject* sp = sawPoint.get();
  Vec3 origin = sp ? sp->transform().position() : transform().position();
  RaycastHit hit;
  Physics* physics = Physics::current();
  if (physics && physics->Raycast(origin, Vectors::down, 1000, hit, LayerNames::kHole) && hit.gameObject == &planeObj)
    StartCoroutine(EdgeJumpCoroutine());
}

Routine ControlMove::EdgeJumpCoroutine() {
  SplitLine();
  if (CharacterMover* c = ctrl.get()) c->enabled = false;
  enableMove = false;
  CombinedMove(0, 0);
  Vec3 rot0 = transform().eulerAngles();
  co_await Tweening::Rotate(transform(), rot0 + Vec3(0, 180, 0), 0.25f, RotateMode::Fast).Completion();

  if (Animator* a = anim.get()) {
    a->ResetTrigger("EdgeJump");
    a->SetTrigger("EdgeJump");
  }
  co_await WaitSeconds{0.8f};

  co_await Tweening::Rotate(transform(), rot0, 0.25f, RotateMode::Fast).Completion();

  if (CharacterMover* c = ctrl.get()) c->enabled = true;
  enableMove = true;
}
