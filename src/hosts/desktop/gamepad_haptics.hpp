#pragma once
// Haptics on the desktop: the rumble motors of the connected gamepad, if there is one.
#include "platform/haptics/haptics_backend.hpp"

#include <SDL2/SDL.h>

class GamepadHaptics : public HapticsBackend {
 public:
  /// The gamepad to rumble, or null for none.
  void SetController(SDL_GameController* controller) { controller_ = controller; }
  void Rumble(float strength, float seconds) override;

 private:
  SDL_GameController* controller_ = nullptr;
};
