#include "characters/double_tap_jump.hpp"

#include "characters/control_move.hpp"
#include "names/layer_names.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/time/clock.hpp"

namespace {
// Game time is a sum of frame steps: "0.2 s" after six frames may differ from 0.2 in the
// last bits. The slack keeps a six-frame press slow and a six-frame gap quick.
constexpr double kSlack = kTimeSlack;
}  // namespace

void DoubleTapJump::Awake() { cam = Camera::main(); }

// While game time stands still (paused, or the match lost) taps count for nothing: every
// press would read as quick, and a jump would be spent behind the panel.
void DoubleTapJump::OnPointerDown(const PointerEvent&) {
  if (Time::timeScale() <= 0) return;
  double now = Time::timeAsDouble();
  if (now - doubleClickStart > kTapSeconds + kSlack) clickCount = 0;
  doubleClickStart = now;
}

void DoubleTapJump::OnPointerUp(const PointerEvent&) {
  if (Time::timeScale() <= 0) return;
  double now = Time::timeAsDouble();
  if (now - doubleClickStart < kTapSeconds - kSlack) {
    clickCount += 1;
    if (clickCount >= 2) {
      doubleClickStart = -1;
      clickCount = 0;
      OnDoubleClick();
    } else {
      doubleClickStart = now;
    }
  } else {
    doubleClickStart = -1;
  }
}

void DoubleTapJump::OnDoubleClick() {
  Camera* camera = cam ? cam.get() : Camera::main();
  ControlMove* c = cm.get();
  Physics* physics = Physics::current();
  if (!camera || !c || !physics) return;
  Ray ray = camera->ScreenPointToRay(Input::mousePosition(), Input::screenSize());
  RaycastHit hit;
  if (!physics->Raycast(ray.origin, ray.direction, 1000, hit, LayerNames::kBoard)) return;
  StartCoroutine(c->TapJumpCoroutine(hit.point));
}
