#include "hosts/common/host_scene.hpp"

#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"

#include <chrono>

const Camera* MainCamera(const Scene& scene) {
  for (GameObject* go : scene.objects())
    if (go->tag == "MainCamera" && go->activeInHierarchy())
      if (auto* c = go->GetComponent<Camera>(); c && c->enabled) return c;
  return nullptr;
}

std::uint64_t SeedFromClock() {
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return static_cast<std::uint64_t>(us.count()) % 1000000000u;
}
