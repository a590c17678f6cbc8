#include "characters/throw_web_on_tap.hpp"

#include "characters/control_move.hpp"
#include "platform/time/clock.hpp"

void ThrowWebOnTap::OnPointerDown(const PointerEvent&) { pressedAt_ = Time::timeAsDouble(); }

void ThrowWebOnTap::OnPointerUp(const PointerEvent&) {
  double held = Time::timeAsDouble() - pressedAt_;
  pressedAt_ = -1;
  // Nothing while game time stands still: the player cannot throw behind a panel.
  if (Time::timeScale() <= 0 || held < 0 || held >= kTapSeconds - kTimeSlack) return;
  if (ControlMove* c = GetComponent<ControlMove>()) c->ThrowWebAtMe();
}
