#pragma once
// Turns SDL's mouse, touch, keyboard and gamepad events into the game's input. A press on a
// UI button presses that button (a release over it clicks it); a press anywhere else starts
// the floating joystick there and reaches the input state as a pointer press, in game-screen
// pixels. Keys go to the input state by name; a gamepad's left stick steers like the
// joystick and its start button is the pause key.
#include "hosts/common/held_buttons.hpp"
#include "hosts/common/input_recorder.hpp"
#include "platform/input/steering.hpp"
#include "platform/scene/object.hpp"
#include "platform/ui/joystick_drag.hpp"
#include "platform/ui/ui_layout.hpp"

#include <SDL2/SDL.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class Button;
class GamepadHaptics;
class InputState;
class Scene;

class DesktopInput {
 public:
  DesktopInput(InputState& input, InputRecorder* recorder, std::shared_ptr<GamepadHaptics> haptics);
  ~DesktopInput();
  DesktopInput(const DesktopInput&) = delete;
  DesktopInput& operator=(const DesktopInput&) = delete;

  /// What the handlers need to know about the picture on screen.
  struct View {
    Vec2 windowSize{540, 960};    ///< points, as mouse events count
    Vec2 drawableSize{540, 960};  ///< pixels, as the UI is laid out
    float cameraFov = 60;
    const std::vector<UiElement>* ui = nullptr;
    const Scene* scene = nullptr;
  };

  /// Handles one input event (others are ignored).
  void Handle(const SDL_Event& e, const View& view);
  /// Before each simulation step: runs the clicks that completed and hands the joystick or
  /// gamepad stick to the input state when it moved.
  void BeforeStep();
  /// Focus lost: drags end, buttons and keys are let go.
  void ReleaseAll();

  const JoystickDrag& drag() const { return drag_; }
  /// True for a request to toggle fullscreen (F11), cleared by reading.
  bool TakeFullscreenToggle();

  /// The game's name of an SDL key, or empty for keys the game does not know.
  static std::string_view KeyName(SDL_Keycode key);
  /// A gamepad axis pair (SDL units) as a stick value with a radial dead zone, rescaled so
  /// the edge of the dead zone reads 0 and the rim 1.
  static Steering GamepadStick(Sint16 x, Sint16 y);

 private:
  static constexpr int kMouse = -1;
  void Press(long source, Vec2 pixel, const View& view);
  void Move(long source, Vec2 pixel, const View& view);
  void Release(long source, Vec2 pixel, const View& view);
  void OpenController(int index);

  InputState& input_;
  InputRecorder* recorder_;
  std::shared_ptr<GamepadHaptics> haptics_;
  JoystickDrag drag_;
  std::optional<long> steering_;  // the pointer that owns the joystick and the game's pointer
  HeldButtons buttons_;
  SDL_GameController* controller_ = nullptr;
  SDL_JoystickID controllerId_ = -1;
  Steering pad_;
  Steering hostStick_;  // what this host last gave the input state
  bool fullscreenToggle_ = false;
};
