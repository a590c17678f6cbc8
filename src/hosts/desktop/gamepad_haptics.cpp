#include "hosts/desktop/gamepad_haptics.hpp"

#include <algorithm>
#include <cmath>

void GamepadHaptics::Rumble(float strength, float seconds) {
  if (!controller_ || !(strength > 0) || !(seconds > 0)) return;
  auto level = static_cast<Uint16>(std::min(strength, 1.0f) * 0xFFFF);
  // Motors need a few milliseconds to spin up at all.
  auto ms = static_cast<Uint32>(std::clamp(seconds * 1000.0f, 20.0f, 2000.0f));
  SDL_GameControllerRumble(controller_, level, level, ms);
}
