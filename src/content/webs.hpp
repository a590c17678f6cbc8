#pragma once
// The web a rider throws (a net that drops over its victim, trailing a silk thread in
// flight) and the countdown shown over a frozen rider.
class GameObject;
class Scene;

namespace Content {
struct WebTemplates {
  GameObject* web = nullptr;
  GameObject* countdown = nullptr;
};
WebTemplates MakeWebTemplates(Scene& s);
}  // namespace Content
