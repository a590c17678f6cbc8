/*
 * Turns SDL events into the game's input state and, when a recorder is given, into entries of the
 * recorded script. Mouse and fingers share one path as numbered sources: a press is offered to the
 * on-screen buttons first, and only if none takes it can it become the single steering drag. Keys
 * and pointer positions reach InputState as the events arrive, while button clicks and the stick
 * wait for BeforeStep, which has to run ahead of each simulation step. The drag is tracked in
 * drawable pixels, but the game and the recorder get game-screen coordinates.
 */
#include "hosts/desktop/desktop_input.hpp"

#include "hosts/common/host_scene.hpp"
#include "hosts/desktop/gamepad_haptics.hpp"
#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/joystick.hpp"
#include "render/view_fit.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Measured on the length of the stick's vector, not on each axis, so the dead area is a circle.
constexpr float kPadDeadZone = 0.18f;
}  // namespace

DesktopInput::DesktopInput(InputState& input, InputRecorder* recorder, std::shared_ptr<GamepadHaptics> haptics)
    : input_(input), recorder_(recorder), haptics_(std::move(haptics)) {
  // Stops at the first controller that opens; the rest are ignored while it is held.
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) OpenController(i);
}

DesktopInput::~DesktopInput() {
  // The haptics object is shared and can outlive this one, so it must drop the controller before
  // the handle is closed.
  if (haptics_) haptics_->SetController(nullptr);
  if (controller_) SDL_GameControllerClose(controller_);
}

void DesktopInput::OpenController(int index) {
  // SDL also announces controllers that were present at startup, so one opened by the constructor
  // can come round again and is turned away here.
  if (controller_ || !SDL_IsGameController(index)) return;
  controller_ = SDL_GameControllerOpen(index);
  if (!controller_) return;
  controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
  if (haptics_) haptics_->SetController(controller_);
}

// Gives an empty name for keys the game is not told about, which callers must check. The letter
// and digit lookups work because SDL's codes for them are consecutive.
std::string_view DesktopInput::KeyName(SDL_Keycode key) {
  static const char* const kLetters[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                           "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const kDigits[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  switch (key) {
    case SDLK_SPACE: return "space";
    case SDLK_COMMA: return ",";
    case SDLK_PERIOD: return ".";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_ESCAPE: return "escape";
    case SDLK_RETURN: return "return";
    case SDLK_KP_ENTER: return "enter";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_LSHIFT: return "left shift";
    case SDLK_RSHIFT: return "right shift";
    case SDLK_MINUS: return "-";
    case SDLK_EQUALS: return "=";
    default: return {};
  }
}

Steering DesktopInput::GamepadStick(Sint16 x, Sint16 y) {
  // Up on the stick is negative in SDL; up is forward for the game.
  Vec2 v(std::max(-1.0f, x / 32767.0f), -std::max(-1.0f, y / 32767.0f));
  float len = glm::length(v);
  if (len <= kPadDeadZone) return {};
  // Rescales so the stick starts from zero at the edge of the dead zone instead of jumping: a
  // length of 0.59 gives (0.59 - 0.18) / 0.82 = 0.5. The cap holds corners, where the raw length
  // can pass 1, to full tilt.
  float scaled = std::min((len - kPadDeadZone) / (1 - kPadDeadZone), 1.0f);
  v = v / len * scaled;
  return {.horizontal = v.x, .vertical = v.y};
}

bool DesktopInput::TakeFullscreenToggle() {
  bool t = fullscreenToggle_;
  fullscreenToggle_ = false;
  return t;
}

void DesktopInput::Handle(const SDL_Event& e, const View& view) {
  // Mouse events come in window points, the drawable in pixels: 800 points over 1600 pixels gives
  // 2, so a click at 100 lands on pixel 200. A zero window size falls back to 1 to avoid dividing
  // by it.
  Vec2 perPoint(view.windowSize.x > 0 ? view.drawableSize.x / view.windowSize.x : 1,
                view.windowSize.y > 0 ? view.drawableSize.y / view.windowSize.y : 1);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Press(kMouse, Vec2(e.button.x, e.button.y) * perPoint, view);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) Move(kMouse, Vec2(e.motion.x, e.motion.y) * perPoint, view);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        Release(kMouse, Vec2(e.button.x, e.button.y) * perPoint, view);
      break;
    case SDL_FINGERDOWN:
      // Finger positions are fractions of the window from 0 to 1, so they scale by the drawable
      // size directly.
      Press(static_cast<long>(e.tfinger.fingerId), Vec2(e.tfinger.x, e.tfinger.y) * view.drawableSize, view);
      break;
    case SDL_FINGERMOTION:
      Move(static_cast<long>(e.tfinger.fingerId), Vec2(e.tfinger.x, e.tfinger.y) * view.drawableSize, view);
      break;
    case SDL_FINGERUP:
      Release(static_cast<long>(e.tfinger.fingerId), Vec2(e.tfinger.x, e.tfinger.y) * view.drawableSize, view);
      break;
    case SDL_KEYDOWN: {
      // A held key counts as one press, for the game and the recording alike.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_F11) {
        fullscreenToggle_ = true;
        break;
      }
      std::string_view name = KeyName(e.key.keysym.sym);
      if (name.empty()) break;
      input_.KeyDown(name);
      if (recorder_) recorder_->Key(std::string(name));
      break;
    }
    case SDL_KEYUP: {
      std::string_view name = KeyName(e.key.keysym.sym);
      if (!name.empty()) input_.KeyUp(name);
      break;
    }
    // For this event `which` is a device index; for removal it is an instance id, hence the
    // separate controllerId_.
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        if (haptics_) haptics_->SetController(nullptr);
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        controllerId_ = -1;
        // Without this, a stick held while unplugging would go on steering.
        pad_ = {};
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (controller_ && e.caxis.which == controllerId_ &&
          (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
        // The event carries one axis, but the dead zone needs both, so both are read afresh.
        pad_ = GamepadStick(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX),
                            SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY));
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        input_.KeyDown("space");
        if (recorder_) recorder_->Key("space");
      }
      break;
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) input_.KeyUp("space");
      break;
    default: break;
  }
}

void DesktopInput::Press(long source, Vec2 pixel, const View& view) {
  if (buttons_.Press(source, pixel, view.ui)) return;
  if (steering_) return;  // one pointer steers at a time; later fingers only press buttons
  steering_ = source;
  // The ring's size follows the canvas the joystick would sit on.
  const Joystick* j = FindJoystick(view.scene);
  Canvas reference;
  float radius = (j ? j->radius : Joystick().radius) * reference.ScaleFactor(view.drawableSize);
  drag_.Begin(pixel, radius);
  Vec2 game = ViewFit::ToGameScreen(pixel, view.drawableSize, view.cameraFov);
  input_.PointerMove(game);
  input_.PointerDown(game);
  if (recorder_) recorder_->Press(game);
}

void DesktopInput::Move(long source, Vec2 pixel, const View& view) {
  // A pointer that went down on a button, or while another was steering, never moves the drag.
  if (steering_ != source) return;
  drag_.Move(pixel);
  input_.PointerMove(ViewFit::ToGameScreen(pixel, view.drawableSize, view.cameraFov));
}

void DesktopInput::Release(long source, Vec2 pixel, const View& view) {
  if (buttons_.Release(source, pixel, view.ui)) return;
  if (steering_ != source) return;
  steering_.reset();
  drag_.End();
  Vec2 game = ViewFit::ToGameScreen(pixel, view.drawableSize, view.cameraFov);
  input_.PointerMove(game);
  input_.PointerUp(game);
  if (recorder_) recorder_->Release(game);
}

// Ends all held input, as when the window pauses or loses focus. The real release may still arrive
// later; with steering_ empty it no longer counts as the end of a drag.
void DesktopInput::ReleaseAll() {
  buttons_.ReleaseAll();
  if (steering_) {
    input_.PointerUp(input_.mousePosition());
    // Gives the recorded press its matching release, at the last known position.
    if (recorder_) recorder_->Release(input_.mousePosition());
  }
  steering_.reset();
  drag_.End();
  pad_ = {};
  input_.ReleaseAll();
}

void DesktopInput::BeforeStep() {
  // Clicks gathered from events run here, between frames. The path is recorded before Click, whose
  // handler may change the scene.
  buttons_.TakeClicks([this](Button& b) {
    if (recorder_) recorder_->Click(b.gameObject().path());
    b.Click();
  });

  // An active drag overrides the gamepad, even when the drag's own value is zero.
  const Steering stick = drag_.active() ? drag_.Value() : pad_;
  // Only changes are handed over, so a replayed script's stick stands until the player steers.
  if (stick != hostStick_) {
    input_.SetStick(stick);
    hostStick_ = stick;
  }
}
