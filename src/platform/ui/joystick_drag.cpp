/*
 * Tracks one drag as a centre fixed at the press and a pointer that follows it; the knob and the
 * steering are worked out from those two on demand.
 */
#include "platform/ui/joystick_drag.hpp"

#include <algorithm>
#include <cmath>

namespace {
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

void JoystickDrag::Begin(Vec2 pixel, float radius) {
  if (!Finite(pixel)) return;
  active_ = true;
  center_ = pointer_ = pixel;
  // Value divides by this radius, so it is kept at 1 or more.
  radius_ = std::isfinite(radius) ? std::max(radius, 1.0f) : 1.0f;
}

void JoystickDrag::Move(Vec2 pixel) {
  if (active_ && Finite(pixel)) pointer_ = pixel;
}

void JoystickDrag::End() { active_ = false; }

Vec2 JoystickDrag::knob() const {
  Vec2 d = pointer_ - center_;
  float len = glm::length(d);
  // With a radius of 50 and the pointer 100 right of the centre, the offset is scaled by 0.5 and
  // the knob sits 50 to the right.
  return len > radius_ ? center_ + d * (radius_ / len) : pointer_;
}

Steering JoystickDrag::Value() const {
  if (!active_) return {};
  Vec2 d = (knob() - center_) / radius_;
  // Pixels grow downward; forward is up the screen.
  return {.horizontal = std::clamp(d.x, -1.0f, 1.0f), .vertical = std::clamp(-d.y, -1.0f, 1.0f)};
}
