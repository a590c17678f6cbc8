#pragma once
// Turns two quick taps on its object's collision shape (one that covers the floor) into a
// pogo jump of its character to the tapped floor point. A tap is a press held less than
// 0.2 s; the second must come within 0.2 s of the first one's release.
#include "platform/time/routine.hpp"

class Camera;
class ControlMove;

class DoubleTapJump : public Behaviour {
 public:
  static constexpr double kTapSeconds = 0.2;

  /// The character that jumps (the player).
  Ref<ControlMove> cm;
  /// Game time of the last press or counted release; -1 while no tap is pending.
  double doubleClickStart = -1;
  /// Casts the tap ray (the main camera, found at creation).
  Ref<Camera> cam;
  /// Quick taps counted so far.
  int clickCount = 0;

  void Awake() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  bool TakesPointer() const override { return true; }
  /// The ray through the pointer against the floor; a hit starts the jump there.
  void OnDoubleClick();
};
