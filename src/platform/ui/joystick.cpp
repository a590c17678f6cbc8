/*
 * Filters the stick deflection of the current input state into axis values; without an input state
 * both read 0.
 */
#include "platform/ui/joystick.hpp"

#include "platform/input/input_state.hpp"

#include <algorithm>
#include <cmath>

namespace {
float Clean(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

float Snap(float v, float deadZone) {
  if (std::fabs(v) <= deadZone) return 0;
  return v > 0 ? 1.0f : -1.0f;
}
}  // namespace

Vec2 Joystick::Read(Vec2 raw) const {
  Vec2 v(Clean(raw.x), Clean(raw.y));
  float dz = std::isfinite(deadZone) ? std::max(deadZone, 0.0f) : 0.0f;
  // The whole deflection is tested first: at a dead zone of 0.1, (0.08, 0.08) has length 0.113 and
  // passes, yet a snapped axis still reads 0.
  if (glm::length(v) <= dz) return Vec2(0);
  return {snapX ? Snap(v.x, dz) : v.x, snapY ? Snap(v.y, dz) : v.y};
}

float Joystick::Vertical() const {
  InputState* in = InputState::current();
  return in ? Read({in->StickHorizontal(), in->StickVertical()}).y : 0.0f;
}

float Joystick::Horizontal() const {
  InputState* in = InputState::current();
  return in ? Read({in->StickHorizontal(), in->StickVertical()}).x : 0.0f;
}
