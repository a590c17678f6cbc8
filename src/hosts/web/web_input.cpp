#include "hosts/web/web_input.hpp"

#include "hosts/common/host_scene.hpp"
#include "hosts/common/input_recorder.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/joystick.hpp"
#include "render/view_fit.hpp"

#include <algorithm>
#include <array>
#include <utility>

WebInput::WebInput(InputState& input, InputRecorder* recorder) : input_(input), recorder_(recorder) {}

std::string_view WebInput::KeyName(std::string_view key) {
  static const std::array<std::pair<std::string_view, std::string_view>, 15> kNamed{{
      {" ", "space"},           {"ArrowLeft", "left"},   {"ArrowRight", "right"},  {"ArrowUp", "up"},
      {"ArrowDown", "down"},    {"Escape", "escape"},    {"Enter", "return"},      {"Tab", "tab"},
      {"Backspace", "backspace"}, {"Shift", "left shift"}, {",", ","},            {".", "."},
      {"-", "-"},               {"=", "="},              {"Spacebar", "space"},
  }};
  if (key.size() == 1) {
    char c = key[0];
    static const char* const kLetters = "abcdefghijklmnopqrstuvwxyz";
    static const char* const kDigits = "0123456789";
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') return std::string_view(kLetters + (c - 'a'), 1);
    if (c >= '0' && c <= '9') return std::string_view(kDigits + (c - '0'), 1);
  }
  for (const auto& [dom, name] : kNamed)
    if (dom == key) return name;
  return {};
}

void WebInput::KeyDown(std::string_view name) {
  input_.KeyDown(name);
  if (recorder_) recorder_->Key(std::string(name));
}
void WebInput::KeyUp(std::string_view name) { input_.KeyUp(name); }

void WebInput::Press(long pointer, Vec2 pixel, const View& view) {
  if (buttons_.Press(pointer, pixel, view.ui)) return;
  Vec2 game = ViewFit::ToGameScreen(pixel, view.drawableSize, view.cameraFov);
  if (steering_) {
    // Another finger: a tap for the game. The steering finger's press ends first, so the
    // game sees this one as a press of its own.
    others_.push_back(pointer);
    if (taps_.empty() && input_.GetMouseButton(0)) taps_.push_back({input_.mousePosition(), false});
    taps_.push_back({game, true});
    return;
  }
  steering_ = pointer;
  // The ring's size follows the canvas the joystick would sit on.
  const Joystick* j = FindJoystick(view.scene);
  Canvas reference;
  float radius = (j ? j->radius : Joystick().radius) * reference.ScaleFactor(view.drawableSize);
  drag_.Begin(pixel, radius);
  input_.PointerMove(game);
  input_.PointerDown(game);
  if (recorder_) recorder_->Press(game);
}

void WebInput::Move(long pointer, Vec2 pixel, const View& view) {
  if (steering_ != pointer) return;
  drag_.Move(pixel);
  // While another finger's tap is on its way, the game's pointer stays where that tap is.
  if (others_.empty() && taps_.empty()) input_.PointerMove(ViewFit::ToGameScreen(pixel, view.drawableSize, view.cameraFov));
}

void WebInput::Release(long pointer, Vec2 pixel, const View& view) {
  if (buttons_.Release(pointer, pixel, view.ui)) return;
  Vec2 game = ViewFit::ToGameScreen(pixel, view.drawableSize, view.cameraFov);
  if (auto it = std::find(others_.begin(), others_.end(), pointer); it != others_.end()) {
    others_.erase(it);
    taps_.push_back({game, false});
    return;
  }
  if (steering_ != pointer) return;
  steering_.reset();
  drag_.End();
  if (!taps_.empty() || !others_.empty()) return;  // the game's pointer belongs to a tap now
  input_.PointerMove(game);
  input_.PointerUp(game);
  if (recorder_) recorder_->Release(game);
}

void WebInput::Cancel(long pointer, const View& view) {
  if (buttons_.Cancel(pointer)) return;
  if (auto it = std::find(others_.begin(), others_.end(), pointer); it != others_.end()) {
    others_.erase(it);
    taps_.push_back({input_.mousePosition(), false});
    return;
  }
  if (steering_ == pointer) Release(pointer, drag_.knob(), view);
}

void WebInput::ReleaseAll() {
  buttons_.ReleaseAll();
  if (input_.GetMouseButton(0) || steering_) {
    input_.PointerUp(input_.mousePosition());
    if (recorder_) recorder_->Release(input_.mousePosition());
  }
  steering_.reset();
  others_.clear();
  taps_.clear();
  drag_.End();
  input_.ReleaseAll();
}

void WebInput::BeforeStep() {
  buttons_.TakeClicks([this](Button& b) {
    if (recorder_) recorder_->Click(b.gameObject().path());
    b.Click();
  });

  // One pointer change a step: a press and a release in one step would reach the game as
  // one press that ends where it starts.
  if (!taps_.empty()) {
    Tap t = taps_.front();
    taps_.erase(taps_.begin());
    input_.PointerMove(t.game);
    if (t.down)
      input_.PointerDown(t.game);
    else
      input_.PointerUp(t.game);
    if (recorder_) {
      if (t.down)
        recorder_->Press(t.game);
      else
        recorder_->Release(t.game);
    }
  }

  const Steering stick = drag_.Value();  // zero while no drag is on
  // Only changes are handed over, so a replayed script's stick stands until the player steers.
  if (stick != hostStick_) {
    input_.SetStick(stick);
    hostStick_ = stick;
  }
}
