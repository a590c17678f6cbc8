#pragma once
// A floating joystick drag in screen pixels (y down): the ring appears where the pointer went
// down and the knob follows the pointer, held inside the ring.
#include "platform/input/steering.hpp"
#include "platform/math/vec.hpp"

class JoystickDrag {
 public:
  /// Starts a drag at `pixel` with a ring of `radius` pixels (at least 1).
  void Begin(Vec2 pixel, float radius);
  void Move(Vec2 pixel);
  void End();

  bool active() const { return active_; }
  Vec2 center() const { return center_; }
  /// Knob position, never farther than the radius from the centre.
  Vec2 knob() const;
  float radius() const { return radius_; }
  /// The knob's deflection, up the screen forward, length at most 1; zero while no drag is
  /// active.
  Steering Value() const;

 private:
  bool active_ = false;
  Vec2 center_{0};
  Vec2 pointer_{0};
  float radius_ = 1;
};
