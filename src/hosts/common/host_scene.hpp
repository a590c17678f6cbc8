#pragma once
// Small things every host with a screen asks of the scene, and the seed it picks.
#include <cstdint>

class Camera;
class Joystick;
class Scene;

/// The enabled camera on the active object tagged "MainCamera"; null when there is none.
const Camera* MainCamera(const Scene& scene);
/// The enabled joystick on an active object (its look and ring size); null without a scene
/// or a joystick.
const Joystick* FindJoystick(const Scene* scene);
/// The path of the game's pause button, which opens its pause panel.
inline constexpr const char* kPauseButtonPath = "Canvas/PauseButton";
/// Opens the game's own pause panel as its pause button does, when the page or window goes
/// out of sight. Nothing when a panel is already open (a win, a fall, a pause) or there is no
/// such button; true when it opened.
bool OpenPausePanel(Scene& scene);
/// A seed for a run that was given none, so that levels vary between launches; short enough
/// to type back in with --seed.
std::uint64_t SeedFromClock();
