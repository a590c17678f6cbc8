/*
 * Finds things in a scene by walking its objects in order and stopping at the first enabled match
 * on an active object, so which one wins depends on that order.
 */
#include "hosts/common/host_scene.hpp"

#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/panel.hpp"

#include <chrono>

const Camera* MainCamera(const Scene& scene) {
  for (GameObject* go : scene.objects())
    if (go->tag == "MainCamera" && go->activeInHierarchy())
      if (auto* c = go->GetComponent<Camera>(); c && c->enabled) return c;
  return nullptr;
}

const Joystick* FindJoystick(const Scene* scene) {
  if (!scene) return nullptr;
  for (GameObject* go : scene->objects())
    if (go->activeInHierarchy())
      if (auto* j = go->GetComponent<Joystick>(); j && j->enabled) return j;
  return nullptr;
}

// The panel scan comes before the click, so a second call while a panel is up returns false
// instead of clicking again.
bool OpenPausePanel(Scene& scene) {
  for (GameObject* go : scene.objects())
    if (go->activeInHierarchy() && !go->pendingRemoval())
      if (auto* p = go->GetComponent<Panel>(); p && p->enabled) return false;
  GameObject* go = scene.Find(kPauseButtonPath);
  Button* b = go && go->activeInHierarchy() ? go->GetComponent<Button>() : nullptr;
  if (!b || !b->enabled || !b->interactable) return false;
  b->Click();
  return true;
}

std::uint64_t SeedFromClock() {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // Keeps at most nine digits: 1234567890123456 microseconds give 890123456, and the values come
  // round again every 1000 seconds.
  return static_cast<std::uint64_t>(us.count()) % 1000000000u;
}
