#pragma once
// Turns the page's touches, mouse and keys into the game's input, as the desktop host does
// for SDL's: a press on a UI button presses that button (a release over it clicks it); a
// press anywhere else starts the floating joystick there and reaches the input state as a
// pointer press, in game-screen pixels. The first finger steers; while it does, another
// finger's quick touch goes to the game as a tap (press and release at that finger), so a
// double tap with a second finger still jumps, and the joystick keeps its drag.
#include "hosts/common/held_buttons.hpp"
#include "platform/input/steering.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/object.hpp"
#include "platform/ui/joystick_drag.hpp"
#include "platform/ui/ui_layout.hpp"

#include <optional>
#include <string_view>
#include <vector>

class Button;
class InputRecorder;
class InputState;
class Scene;

class WebInput {
 public:
  /// The pointer id of the mouse; touches use their own identifiers, which are never negative.
  static constexpr long kMouse = -1;

  /// `recorder`, when given, records what reaches the game as an input script.
  explicit WebInput(InputState& input, InputRecorder* recorder = nullptr);
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  /// What the handlers need to know about the picture on screen.
  struct View {
    Vec2 drawableSize{540, 960};  ///< drawing-buffer pixels, as the UI is laid out
    float cameraFov = 60;
    const std::vector<UiElement>* ui = nullptr;
    const Scene* scene = nullptr;
  };

  /// Pointer events in drawing-buffer pixels from the top-left corner.
  void Press(long pointer, Vec2 pixel, const View& view);
  void Move(long pointer, Vec2 pixel, const View& view);
  void Release(long pointer, Vec2 pixel, const View& view);
  /// A touch the browser took back (a system gesture): let go without a click.
  void Cancel(long pointer, const View& view);
  /// Keys by the game's names.
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);

  /// Before each simulation step: runs the clicks that completed, the taps of other fingers,
  /// and hands the joystick to the input state when it moved.
  void BeforeStep();
  /// Page hidden or focus lost: drags end, buttons and keys are let go.
  void ReleaseAll();

  const JoystickDrag& drag() const { return drag_; }

  /// The game's name of a key by the DOM's `KeyboardEvent.key`, or empty for keys the game
  /// does not know.
  static std::string_view KeyName(std::string_view domKey);

 private:
  InputState& input_;
  InputRecorder* recorder_;
  JoystickDrag drag_;
  std::optional<long> steering_;  // the pointer that owns the joystick and the game's pointer
  HeldButtons buttons_;
  std::vector<long> others_;  // fingers down that neither steer nor hold a button
  // Taps of other fingers, played one step apart: down at one step, up at the next.
  struct Tap {
    Vec2 game;
    bool down;
  };
  std::vector<Tap> taps_;
  Steering hostStick_;  // what this host last gave the input state
};
