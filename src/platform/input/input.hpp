#pragma once
// Game code's view of the player's input: forwards to `InputState::current()`. With no
// current state every key reads up, every axis 0 and the pointer sits at the origin.
#include "platform/math/vec.hpp"

#include <string_view>

namespace Input {
float GetAxis(std::string_view axis);
float GetAxisRaw(std::string_view axis);
bool GetKey(std::string_view name);
bool GetKeyDown(std::string_view name);
bool GetKeyUp(std::string_view name);
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
Vec2 mousePosition();
Vec2 screenSize();
float StickVertical();
float StickHorizontal();
}  // namespace Input
