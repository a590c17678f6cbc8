// The pogo jump to a tapped floor point: the line sawn so far stays on the floor, the rider
// turns toward the point, jumps there on its pogo stick and turns back.
#include "characters/control_move.hpp"
#include "characters/match_services.hpp"
#include "feedback/audio_holder.hpp"
#include "feedback/haptics.hpp"
#include "platform/fx/particle_system.hpp"
#include "platform/math/rotation.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/scene/animator.hpp"
#include "platform/tween/tweening.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_shake.hpp"

#include <fmt/format.h>

float ControlMove::TapTurnAngle(const Vec3& forward, const Vec3& toTarget) {
  return Vectors::SignedAngle(forward, toTarget, Vectors::up);
}

void ControlMove::Refuse(const Ref<Text>& counter) {
  if (Text* t = counter.get())
    if (auto* shake = t->GetComponent<UiShake>()) shake->Play();
  Utils::HapticImpact(0);
  if (MatchServices* m = mg.get())
    if (AudioHolder* h = m->ah.get()) h->PlaySound(AudioHolder::SFX::Refuse, false);
}

Routine ControlMove::TapJumpCoroutine(Vec3 targetPos) {
  if (!enableMove) co_return;
  if (pogoCount <= 0) {
    if (!useNPC) Refuse(pogoTxt);
    co_return;
  }
  // The routine belongs to whoever started it and may outlive this character.
  const Ref<ControlMove> self = this;

  pogoCount -= 1;
  if (!useNPC) {
    if (Text* t = pogoTxt.get()) t->text = fmt::format("x {}", pogoCount);
    Utils::HapticImpact(1);
    if (MatchServices* m = mg.get())
      if (AudioHolder* h = m->ah.get()) h->PlaySound(AudioHolder::SFX::Smoke, false);
  }

  // Take off: the old line stays behind, the rider stops steering and sawing.
  tapJumping = true;
  SplitLine();
  enableMove = false;
  if (CharacterMover* c = ctrl.get()) c->enabled = false;
  CombinedMove({});
  if (ParticleSystem* s = smoke.get()) s->Play();
  if (GameObject* t = sawTool.get()) t->SetActive(false);
  if (GameObject* p = pogoStick.get()) p->SetActive(true);
  if (Animator* a = anim.get()) a->SetBool("TapJump", true);

  Vec3 rot0 = transform().eulerAngles();
  float theta = TapTurnAngle(transform().forward(), targetPos - transform().position());
  co_await Tweening::Rotate(transform(), {rot0.x, rot0.y + theta, rot0.z}, 0.25f, RotateMode::Fast).Completion();
  if (!self) co_return;

  Tween jump = Tweening::Jump(transform(), targetPos, 3, 1, tapJumpTime, false);
  jump.SetEase(tapJumpMode);
  co_await jump.Completion();
  if (!self) co_return;

  co_await Tweening::Rotate(transform(), rot0, 0.25f, RotateMode::Fast).Completion();
  if (!self) co_return;

  // Land: riding again where the jump ended; with nothing under it the rider falls.
  enableMove = true;
  if (CharacterMover* c = ctrl.get()) c->enabled = true;
  if (ParticleSystem* s = smoke.get()) s->Play();
  if (GameObject* t = sawTool.get()) t->SetActive(true);
  if (GameObject* p = pogoStick.get()) p->SetActive(false);
  if (Animator* a = anim.get()) a->SetBool("TapJump", false);
  tapJumping = false;
  // The jump was movement, as a sawn point is: the still frames count afresh from here, and
  // a stay cut still trying around the take-off point stops before its next attempt.
  stayCount = -1;
}
