/*
 * Turns the primary button's press and release into calls on the components of one scene object.
 * The press picks the object by ray and remembers it; the release goes to that object without a
 * new ray.
 */
#include "platform/engine/pointer_dispatch.hpp"

#include "platform/input/input_state.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"

namespace {
bool TakesPointer(const GameObject& go) {
  for (const auto& c : go.components())
    if (c->TakesPointer()) return true;
  return false;
}
}  // namespace

void PointerDispatch::Step(const InputState& input, const Physics& physics) {
  if (input.GetMouseButtonDown(0)) {
    // Forgets the earlier target first, so a press that hits nothing leaves no object to receive
    // the release.
    pressed_ = nullptr;
    if (Camera* cam = Camera::main()) {
      Vec2 pixel = input.mousePosition();
      Ray ray = cam->ScreenPointToRay(pixel, input.screenSize());
      RaycastHit hit;
      // Through what takes no press (a power-up's trigger over the floor, say) to what does.
      if (physics.Raycast(ray.origin, ray.direction, cam->farClip, hit, Physics::kAllLayers, TakesPointer) &&
          hit.gameObject) {
        pressed_ = hit.gameObject;
        PointerEvent e{pixel, hit.point};
        // Copy: a handler may add or remove components.
        std::vector<Component*> targets;
        for (auto& c : hit.gameObject->components()) targets.push_back(c.get());
        for (Component* c : targets)
          if (c->alive()) c->OnPointerDown(e);
      }
    }
  }
  // Checked after the press, so a press and release arriving in the same step are delivered in
  // that order.
  if (input.GetMouseButtonUp(0)) {
    GameObject* go = pressed_.get();
    pressed_ = nullptr;
    if (!go) return;
    // No ray is cast here, so the event carries the object's own position instead of a hit point.
    PointerEvent e{input.mousePosition(), go->transform().position()};
    std::vector<Component*> targets;
    for (auto& c : go->components()) targets.push_back(c.get());
    for (Component* c : targets)
      if (c->alive()) c->OnPointerUp(e);
  }
}
