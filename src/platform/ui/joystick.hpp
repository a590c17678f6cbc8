#pragma once
// The on-screen joystick the player steers with. Its value lives in the input state (the
// host feeds it from a floating drag, a gamepad stick or a script); this component reads it
// through a dead zone and optional per-axis snapping, and holds the look of the ring.
#include "platform/input/steering.hpp"
#include "platform/scene/component.hpp"

class Joystick : public Component {
 public:
  /// Stick deflections up to this length read as no input at all.
  float deadZone = 0.1f;
  /// A snapped axis reads -1, 0 or +1: the sign of its value once that is outside the dead zone.
  bool snapX = false;
  bool snapY = false;
  /// Ring radius in reference pixels; the knob travels this far for a full deflection.
  float radius = 90;
  Color ringColor{1, 1, 1, 0.35f};
  Color knobColor{1, 1, 1, 0.9f};

  /// What the joystick reads now from the input state's stick (zero without one).
  Steering Value() const;
  /// Forward (+1) and backward (-1) input.
  float Vertical() const { return Value().vertical; }
  /// Right (+1) and left (-1) input.
  float Horizontal() const { return Value().horizontal; }
  /// What the joystick reads for a raw deflection; NaN reads as 0.
  Steering Read(Steering raw) const;
};
