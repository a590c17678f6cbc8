#pragma once
// On a rival: a quick tap or click on it makes the player throw a web at it. A press held
// longer is a drag of the joystick that happened to start there, and throws nothing.
#include "platform/time/routine.hpp"

class ThrowWebOnTap : public Behaviour {
 public:
  /// The longest press that still counts as a tap.
  static constexpr double kTapSeconds = 0.2;

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  bool TakesPointer() const override { return true; }

 private:
  double pressedAt_ = -1;
};
