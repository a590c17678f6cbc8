#pragma once
// Riders (the player and the rival template) and the small templates they clone.
#include "content/looks.hpp"

class GameObject;
class Scene;

namespace Content {
struct RiderTemplates {
  GameObject* line = nullptr;
  GameObject* sparkle = nullptr;
  GameObject* web = nullptr;
  GameObject* countdown = nullptr;
};
RiderTemplates MakeRiderTemplates(Scene& s, const Looks& looks);
/// A rider with body, saw and pogo stick. `asTemplate` keeps it outside the scene.
GameObject& MakeRider(Scene& s, const char* name, bool asTemplate, bool rival, const Looks& looks,
                      const RiderTemplates& t);
}  // namespace Content
