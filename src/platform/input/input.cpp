/*
 * Each function hands Read a small query and the neutral value to return when there is no state.
 * The current state is looked up on every call, so replacing it takes effect at the next query.
 */
#include "platform/input/input.hpp"

#include "platform/input/input_state.hpp"

namespace {
// T is deduced from the fallback alone and is also the return type, so an axis needs 0.0f: a plain
// 0 would make it int and cut 0.5 down to 0.
template <class T, class F>
T Read(F f, T fallback) {
  const InputState* s = InputState::current();
  return s ? f(*s) : fallback;
}
}  // namespace

float Input::GetAxis(std::string_view axis) {
  return Read([&](const InputState& s) { return s.GetAxis(axis); }, 0.0f);
}
float Input::GetAxisRaw(std::string_view axis) {
  return Read([&](const InputState& s) { return s.GetAxisRaw(axis); }, 0.0f);
}
bool Input::GetKey(std::string_view name) {
  return Read([&](const InputState& s) { return s.GetKey(name); }, false);
}
bool Input::GetKeyDown(std::string_view name) {
  return Read([&](const InputState& s) { return s.GetKeyDown(name); }, false);
}
bool Input::GetKeyUp(std::string_view name) {
  return Read([&](const InputState& s) { return s.GetKeyUp(name); }, false);
}
bool Input::GetMouseButton(int button) {
  return Read([&](const InputState& s) { return s.GetMouseButton(button); }, false);
}
bool Input::GetMouseButtonDown(int button) {
  return Read([&](const InputState& s) { return s.GetMouseButtonDown(button); }, false);
}
bool Input::GetMouseButtonUp(int button) {
  return Read([&](const InputState& s) { return s.GetMouseButtonUp(button); }, false);
}
Vec2 Input::mousePosition() {
  return Read([](const InputState& s) { return s.mousePosition(); }, Vec2(0));
}
Vec2 Input::screenSize() {
  // Without a state this is 0 x 0, so a caller that divides by the size has to check it first.
  return Read([](const InputState& s) { return s.screenSize(); }, Vec2(0));
}
float Input::StickVertical() {
  return Read([](const InputState& s) { return s.StickVertical(); }, 0.0f);
}
float Input::StickHorizontal() {
  return Read([](const InputState& s) { return s.StickHorizontal(); }, 0.0f);
}
