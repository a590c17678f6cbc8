/*
 * Turns the host's events into input that stays steady for a frame. Keys, pointer events and
 * queued sticks collect in `queue_`; BeginFrame clears the last frame's edges, applies the queue
 * in arrival order through Apply, then moves the axes from the keys now held. The getters only
 * look up the result. SetStick, SetScreenSize and the axis overrides skip the queue and show at
 * once.
 */
#include "platform/input/input_state.hpp"

#include "platform/log/debug.hpp"

#include <algorithm>
#include <cmath>

namespace {
InputState* gCurrent = nullptr;

// Values from a host or a script: NaN means nothing was meant; anything else stays in range.
float Unit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

// Lands exactly on `to` once it is within one step, so it cannot overshoot. With a step of 0.3 (3
// per second at dt 0.1), an axis going from 0 to 1 reads 0.3, 0.6, 0.9, then 1.
float MoveTowards(float from, float to, float step) {
  return std::fabs(to - from) <= step ? to : from + (to > from ? step : -step);
}

// A template so that the const and the mutable FindAxis share it. The match is exact: unlike key
// names, axis names depend on case.
template <class Axes>
auto* FindNamed(Axes& axes, std::string_view name) {
  auto it = std::find_if(axes.begin(), axes.end(), [&](const auto& a) { return a.name == name; });
  return it == axes.end() ? nullptr : &*it;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

// Orders names by their lower-cased letters, so "Space" and "space" are equivalent and share one
// entry in `keys_`. Taking views lets lookups run without building a string.
bool InputState::NameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Lower(x) < Lower(y); });
}

void InputState::Button::Press() {
  if (held) return;  // key repeat
  held = true;
  down = true;
}

// Leaves `down` alone, so a tap pressed and released within one frame ends with `held` false but
// both `down` and `up` true, and game code still sees it.
void InputState::Button::Release() {
  if (!held) return;
  held = false;
  up = true;
}

InputState::InputState() {
  axes_.push_back({"Horizontal", {"left", "a"}, {"right", "d"}});
  axes_.push_back({"Vertical", {"down", "s"}, {"up", "w"}});
}

// Only the current state clears the pointer; destroying another instance must not disconnect the
// one in use.
InputState::~InputState() {
  if (gCurrent == this) gCurrent = nullptr;
}

InputState* InputState::current() { return gCurrent; }
void InputState::SetCurrent(InputState* state) { gCurrent = state; }

void InputState::KeyDown(std::string_view name) { queue_.push_back({Event::Kind::KeyDown, std::string(name)}); }
void InputState::KeyUp(std::string_view name) { queue_.push_back({Event::Kind::KeyUp, std::string(name)}); }

void InputState::PointerDown(Vec2 position, int button) {
  queue_.push_back({Event::Kind::PointerDown, {}, position, button});
}
void InputState::PointerUp(Vec2 position, int button) {
  queue_.push_back({Event::Kind::PointerUp, {}, position, button});
}
void InputState::PointerMove(Vec2 position) { queue_.push_back({Event::Kind::PointerMove, {}, position}); }
void InputState::ReleaseAll() { queue_.push_back({Event::Kind::ReleaseAll, {}}); }

void InputState::SetScreenSize(Vec2 size) {
  if (!(std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0)) {
    Debug::Log("Input: refused screen size {0} x {1}; keeping {2} x {3}", size.x, size.y, screenSize_.x,
               screenSize_.y);
    return;
  }
  screenSize_ = size;
}

void InputState::SetStick(Steering stick) {
  stick_ = {.horizontal = Unit(stick.horizontal), .vertical = Unit(stick.vertical)};
  // A stick still queued would otherwise overwrite this newer value at the next BeginFrame.
  std::erase_if(queue_, [](const Event& e) { return e.kind == Event::Kind::Stick; });
}

// A queued stick rides in an event's position as (horizontal, vertical).
void InputState::QueueStick(Steering stick) {
  queue_.push_back({Event::Kind::Stick, {}, Vec2(stick.horizontal, stick.vertical)});
}

Steering InputState::NextStick() const {
  // Searches from the back because Apply lets each queued stick replace the one before, so the
  // last queued is the one that remains.
  for (auto e = queue_.rbegin(); e != queue_.rend(); ++e)
    if (e->kind == Event::Kind::Stick) return {.horizontal = Unit(e->position.x), .vertical = Unit(e->position.y)};
  return stick_;
}

void InputState::SetAxisOverride(std::string_view axis, float value) {
  Axis* a = FindAxis(axis);
  if (!a) {
    Debug::Log("Input: no axis named '{0}' to override", axis);
    return;
  }
  a->overridden = true;
  // Sets both values so that GetAxis and GetAxisRaw agree right away; BeginFrame then leaves the
  // axis alone until the override is cleared.
  a->raw = a->value = Unit(value);
}

void InputState::ClearAxisOverride(std::string_view axis) {
  // The smoothing goes on from the overridden value, so the axis does not jump.
  if (Axis* a = FindAxis(axis)) a->overridden = false;
}

void InputState::BeginFrame(float dt) {
  // Edges last one frame, so they must be cleared before the queue is applied; clearing afterwards
  // would wipe out the new presses and releases.
  for (auto& [name, key] : keys_) key.down = key.up = false;
  for (Button& b : buttons_) b.down = b.up = false;
  for (const Event& e : queue_) Apply(e);
  queue_.clear();

  // A bad time step counts as zero: events and raw axes still update, but the smoothing does not
  // advance.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  const float step = kAxisSpeed * dt;
  for (Axis& a : axes_) {
    if (a.overridden) continue;
    // Opposite keys cancel: with "left" and "d" both held this is 1 - 1 = 0, and the axis eases
    // back to the centre.
    a.raw = (AnyHeld(a.positive) ? 1.0f : 0.0f) - (AnyHeld(a.negative) ? 1.0f : 0.0f);
    // Reversing snaps to 0 first, so a turn does not drift back through the old direction.
    if (a.raw * a.value < 0) a.value = 0;
    a.value = MoveTowards(a.value, a.raw, step);
  }
}

void InputState::Apply(const Event& e) {
  switch (e.kind) {
    case Event::Kind::KeyDown:
      // Creates the entry at a key's first press. KeyUp uses find instead, so releasing a key
      // never pressed adds nothing and reports no `up`.
      keys_[e.key].Press();
      break;
    case Event::Kind::KeyUp: {
      auto it = keys_.find(e.key);
      if (it != keys_.end()) it->second.Release();
      break;
    }
    case Event::Kind::PointerDown:
    case Event::Kind::PointerUp:
      // The pointer moves even when the button number is out of range; only the press or release
      // is ignored.
      SetPointer(e.position);
      if (e.button < 0 || e.button >= kButtonCount) break;
      if (e.kind == Event::Kind::PointerDown) {
        buttons_[e.button].Press();
      } else {
        buttons_[e.button].Release();
      }
      break;
    case Event::Kind::PointerMove:
      SetPointer(e.position);
      break;
    case Event::Kind::ReleaseAll:
      // Goes through Release, so game code sees a normal `up` for what was held and nothing for
      // the rest.
      for (auto& [name, key] : keys_) key.Release();
      for (Button& b : buttons_) b.Release();
      break;
    case Event::Kind::Stick:  // not SetStick, which drops queued sticks from the queue being applied
      stick_ = {.horizontal = Unit(e.position.x), .vertical = Unit(e.position.y)};
      break;
  }
}

void InputState::SetPointer(Vec2 position) {
  // Each coordinate is checked alone: a NaN x keeps the old x while a good y is still taken.
  if (std::isfinite(position.x)) mousePosition_.x = position.x;
  if (std::isfinite(position.y)) mousePosition_.y = position.y;
}

bool InputState::AnyHeld(const std::vector<std::string>& names) const {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return GetKey(n); });
}

const InputState::Button* InputState::FindKey(std::string_view name) const {
  auto it = keys_.find(name);
  return it == keys_.end() ? nullptr : &it->second;
}

const InputState::Button* InputState::FindButton(int button) const {
  return button >= 0 && button < kButtonCount ? &buttons_[button] : nullptr;
}

InputState::Axis* InputState::FindAxis(std::string_view name) { return FindNamed(axes_, name); }

const InputState::Axis* InputState::FindAxis(std::string_view name, bool warn) const {
  const Axis* a = FindNamed(axes_, name);
  // `emplace` reports true only for a name not yet in the set, so an axis polled each frame logs
  // once. The set is mutable because the getters are const.
  if (!a && warn && warnedAxes_.emplace(name).second) Debug::Log("Input: no axis named '{0}'; reading 0", name);
  return a;
}

float InputState::GetAxis(std::string_view axis) const {
  const Axis* a = FindAxis(axis, true);
  return a ? a->value : 0.0f;
}

float InputState::GetAxisRaw(std::string_view axis) const {
  const Axis* a = FindAxis(axis, true);
  return a ? a->raw : 0.0f;
}

bool InputState::GetKey(std::string_view name) const {
  const Button* k = FindKey(name);
  return k && k->held;
}

bool InputState::GetKeyDown(std::string_view name) const {
  const Button* k = FindKey(name);
  return k && k->down;
}

bool InputState::GetKeyUp(std::string_view name) const {
  const Button* k = FindKey(name);
  return k && k->up;
}

bool InputState::GetMouseButton(int button) const {
  const Button* b = FindButton(button);
  return b && b->held;
}

bool InputState::GetMouseButtonDown(int button) const {
  const Button* b = FindButton(button);
  return b && b->down;
}

bool InputState::GetMouseButtonUp(int button) const {
  const Button* b = FindButton(button);
  return b && b->up;
}
