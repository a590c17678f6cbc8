#pragma once
// What a host can make the device do: the desktop rumbles a gamepad, a phone vibrates.
// With no backend haptics are recorded and otherwise do nothing.
class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  /// Vibrates at `strength` in (0, 1] for `seconds`.
  virtual void Rumble(float strength, float seconds) = 0;
};
