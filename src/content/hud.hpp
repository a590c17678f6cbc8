#pragma once
// The screen layer: level title, pogo and web counters, pause button, joystick, and the
// win, fail and pause panels wired to the button handlers.
class GameObject;
class Scene;
class Text;

namespace Content {
struct Hud {
  Text* levelText = nullptr;
  Text* pogoText = nullptr;
  Text* webText = nullptr;
  GameObject* panelWin = nullptr;
  GameObject* panelFail = nullptr;
  GameObject* panelPause = nullptr;
};
Hud MakeHud(Scene& s);
}  // namespace Content
