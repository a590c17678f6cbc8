/*
 * Runs a pick-up from hovering to removal. It spins in place while a downward ray finds floor or a
 * cut piece, and falls once nothing is below. A touch arrives through the collision relay, whose
 * event calls ApplyProp to reward the character and start the vanishing animation. The collected
 * flag ends the per-frame work from then on, so falling and vanishing never both move the object.
 */
#include "characters/prop.hpp"

#include "characters/control_move.hpp"
#include "cutting/action_on_collision.hpp"
#include "cutting/water.hpp"
#include "names/layer_names.hpp"
#include "platform/log/debug.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"
#include "platform/tween/sequence.hpp"
#include "platform/tween/tweening.hpp"
#include "platform/ui/text.hpp"

#include <fmt/format.h>

const char* TypeName(Prop::Type type) {
  switch (type) {
    case Prop::Type::speed: return "speed";
    case Prop::Type::pogo: return "pogo";
    case Prop::Type::view: return "view";
    case Prop::Type::web: return "web";
  }
  return "unknown";
}

void Prop::Awake() {
  ac = GetComponent<ActionOnCollision>();
  cam = Camera::main();
  // Bound here rather than in the template: each copy collects itself.
  if (ActionOnCollision* relay = ac.get())
    relay->myEvent.push_back([self = Ref<Prop>(this)] {
      // The relay keeps this action, so the reference is checked in case the prop has gone by the
      // time it runs.
      if (Prop* p = self.get()) p->ApplyProp();
    });
}

void Prop::Start() {
  if (*collected_) return;  // no idle spin on the way out
  tr = Tweening::Rotate(transform(), {0, 360, 0}, 2, RotateMode::FastBeyond360);
  tr->SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
}

void Prop::Update() {
  if (*collected_) return;
  Transform& self = transform();
  if (!*falling_) {
    // The floor, or a cut-out piece still flashing before it breaks, holds the prop up.
    Physics* physics = Physics::current();
    const int board = Layers::NameToLayer(LayerNames::kBoard), hole = Layers::NameToLayer(LayerNames::kHole);
    // Without physics or a floor layer the ray would prove nothing, so the prop keeps hovering
    // instead of falling. The check also keeps a negative layer out of the shift below.
    if (!physics || board < 0) return;
    unsigned mask = 1u << static_cast<unsigned>(board);
    if (hole >= 0) mask |= 1u << static_cast<unsigned>(hole);
    RaycastHit hit;
    if (physics->Raycast(self.position(), Vectors::down, 1000, hit, mask)) return;
    // Falling is final: the ray is not cast again, so floor further down does not catch the prop.
    falling_ = true;
    tr->Kill();
  }
  constexpr float kGravity = 9.81f;
  // Speed is updated before position. From rest, a step of 0.02 s gives a speed of 0.196 and a
  // drop of about 0.004.
  fallSpeed_ = *fallSpeed_ + kGravity * Time::deltaTime();
  self.SetPosition(self.position() - Vec3(0, *fallSpeed_ * Time::deltaTime(), 0));
  // Gone under the water (or far below the floor with no water): its slot is free again.
  const Water* water = scene().FindObjectOfType<Water>();
  const float surface = water ? water->transform().position().y : -10.0f;
  if (self.position().y < surface) scene().Destroy(gameObject());
}

// Reads the touching object from the relay, which must have stored it before running its event.
void Prop::ApplyProp() {
  ActionOnCollision* relay = ac.get();
  GameObject* other = relay ? relay->colliderObject.get() : nullptr;
  ControlMove* c = other ? other->GetComponent<ControlMove>() : nullptr;
  // Returning before the collected flag is set leaves the prop in place for a later touch.
  if (!c) {
    Debug::Log("{0}: touched by {1}, which is no character; nothing given", gameObject(), other);
    return;
  }

  switch (type) {
    case Type::speed: c->moveSpeed += 0.1f; break;
    case Type::pogo:
      // Rivals gain the jump too, but only the player's count is shown on screen.
      c->pogoCount += 1;
      if (!c->useNPC)
        if (Text* t = c->pogoTxt.get()) t->text = fmt::format("x {}", c->pogoCount);
      break;
    case Type::view:
      // A rival uses up a view prop without any effect on the camera.
      if (!c->useNPC)
        if (Camera* camera = cam ? cam.get() : Camera::main()) {
          Transform& t = camera->transform();
          Tweening::LocalMove(t, t.localPosition() - t.forward(), 0.5f);
        }
      break;
    case Type::web:
      c->webCount += 1;
      if (!c->useNPC)
        if (Text* t = c->webTxt.get()) t->text = fmt::format("x {}", c->webCount);
      break;
  }

  // Collected: up above the character's head, spinning fast, shrinking away.
  collected_ = true;
  // The endless idle spin must end first, or it would drive the same rotation as the faster spin
  // started below.
  tr->Kill();
  Transform& self = transform();
  self.SetParent(&c->transform(), false);
  self.SetLocalPosition({0, 3, 0});
  self.SetLocalRotation(Rotation::identity);
  self.SetLocalScale(Vec3(0.5f));
  Tweening::LocalRotate(self, {0, 360, 0}, 0.3f, RotateMode::FastBeyond360)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Restart);
  ::Sequence shrink = Tweening::Sequence();
  shrink.Append(Tweening::Scale(self, 0.1f, 0.5f));
  // Runs after the half-second shrink from 0.5 to 0.1. The reference is checked because the object
  // may have gone before then.
  shrink.AppendCallback([go = Ref<GameObject>(&gameObject())] {
    if (GameObject* g = go.get()) g->scene().Destroy(*g);
  });
  shrink.SetLink(gameObject());
  shrink.Play();
}
