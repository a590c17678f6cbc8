#pragma once
// What the player is pressing, fed by the host as events arrive and read by game code
// (through `Input`). `BeginFrame` turns the queued events into this frame's state, so
// every reader sees the same keys, buttons and axes for the whole frame.
#include "platform/input/steering.hpp"
#include "platform/math/vec.hpp"

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class InputState {
 public:
  /// Pointer buttons 0 (primary, also a touch), 1 and 2.
  static constexpr int kButtonCount = 3;
  /// Keyboard axes move toward their target, and back to 0, at this many units per second.
  static constexpr float kAxisSpeed = 3.0f;

  /// Defines "Horizontal" (left/a negative, right/d positive) and "Vertical" (down/s, up/w).
  InputState();
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;
  ~InputState();

  // Host side. Key names are the game's ("a", "0", "space", "left", "escape", ...), any case.
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);
  /// Pointer positions are screen pixels from the bottom-left corner, y up.
  void PointerDown(Vec2 position, int button = 0);
  void PointerUp(Vec2 position, int button = 0);
  void PointerMove(Vec2 position);
  /// Releases every held key and button at the next frame (focus lost, app paused).
  void ReleaseAll();
  /// Screen size in pixels (1280 x 720 until the host reports one); sizes that are not
  /// positive and finite are refused with a log line.
  void SetScreenSize(Vec2 size);
  /// The on-screen joystick, each value clamped to [-1, 1] (NaN reads as 0). Takes effect at once.
  void SetStick(Steering stick);
  /// The same, from the next BeginFrame on, in turn with the queued events: for a steering
  /// source that runs inside a frame, so that the rest of the frame reads the stick it began
  /// with, as when a thumb moves it between frames. A SetStick before then (a thumb) wins.
  void QueueStick(Steering stick);
  /// Makes the axis report exactly `value` (clamped, NaN as 0) from now on, unsmoothed.
  void SetAxisOverride(std::string_view axis, float value);
  void ClearAxisOverride(std::string_view axis);
  /// Applies the queued events and steps the axis smoothing by `dt` seconds. Once per frame,
  /// before game updates.
  void BeginFrame(float dt);

  // Game side.
  /// The smoothed axis in [-1, 1]; 0 (and one log line) for an axis that does not exist.
  float GetAxis(std::string_view axis) const;
  /// The axis without smoothing: -1, 0 or 1 from the held keys.
  float GetAxisRaw(std::string_view axis) const;
  bool GetKey(std::string_view name) const;
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyUp(std::string_view name) const;
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }
  Vec2 screenSize() const { return screenSize_; }
  Steering stick() const { return stick_; }
  float StickVertical() const { return stick_.vertical; }
  float StickHorizontal() const { return stick_.horizontal; }
  /// The stick the next frame will read: a queued one, or this one.
  Steering NextStick() const;

  /// The state game code reaches through `Input`; set by the engine, may be null.
  static InputState* current();
  static void SetCurrent(InputState* state);

 private:
  struct Button {
    bool held = false;
    bool down = false;
    bool up = false;
    void Press();
    void Release();
  };

  struct Event {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove, ReleaseAll, Stick };
    Kind kind;
    std::string key;
    Vec2 position{0};  // the stick's (vertical, horizontal) for Stick
    int button = 0;
  };

  // Key names compare without regard to ASCII case, and without allocating.
  struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  struct Axis {
    std::string name;
    std::vector<std::string> negative;
    std::vector<std::string> positive;
    float raw = 0;
    float value = 0;
    bool overridden = false;
  };

  const Button* FindKey(std::string_view name) const;
  const Button* FindButton(int button) const;
  Axis* FindAxis(std::string_view name);
  const Axis* FindAxis(std::string_view name, bool warn) const;
  bool AnyHeld(const std::vector<std::string>& names) const;
  void Apply(const Event& e);
  void SetPointer(Vec2 position);

  std::map<std::string, Button, NameLess> keys_;
  std::array<Button, kButtonCount> buttons_{};
  std::vector<Event> queue_;
  std::vector<Axis> axes_;
  mutable std::set<std::string, NameLess> warnedAxes_;
  Vec2 mousePosition_{0};
  Vec2 screenSize_{1280, 720};
  Steering stick_;
};
