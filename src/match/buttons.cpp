/*
 * Turns button presses into scene reloads, time scale changes and a canvas switch-off; Pause sets
 * the scale to 0, Resume to 1.
 */
#include "match/buttons.hpp"

#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/canvas.hpp"

void Buttons::Reload() { scene().ReloadScene(); }
void Buttons::Pause() { Time::SetTimeScale(0); }
void Buttons::Resume() { Time::SetTimeScale(1); }

void Buttons::ExitCanvas() {
  if (auto* c = gameObject().GetComponentInParent<Canvas>()) c->gameObject().SetActive(false);
}
