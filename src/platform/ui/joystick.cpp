/*
 * Turns the current input state's stick into steering: each axis is made finite and clamped, then
 * the dead zone is tested on the length of the pair, and snapping comes last.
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

Steering Joystick::Read(Steering raw) const {
  const float h = Clean(raw.horizontal), v = Clean(raw.vertical);
  float dz = std::isfinite(deadZone) ? std::max(deadZone, 0.0f) : 0.0f;
  // With a zone of 0.1, (0.08, 0.08) has length 0.113 and passes here, yet a snapped axis still
  // gives 0 for its own 0.08.
  if (glm::length(Vec2(h, v)) <= dz) return {};
  return {.horizontal = snapX ? Snap(h, dz) : h, .vertical = snapY ? Snap(v, dz) : v};
}

Steering Joystick::Value() const {
  InputState* in = InputState::current();
  return in ? Read(in->stick()) : Steering{};
}
