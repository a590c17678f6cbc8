/*
 * Filters contacts and runs the stored handlers. The contact callbacks of the three relays check
 * their own flags, then all end in CollisionAction, which applies the layer filter and the
 * once-only latch.
 */
#include "cutting/action_on_collision.hpp"

#include "platform/scene/layers.hpp"

#include <algorithm>

void ContactRelay::CollisionAction(GameObject& other) {
  if (!Enabled()) return;
  if (!layerNames.empty() &&
      std::find(layerNames.begin(), layerNames.end(), Layers::LayerToName(other.layer)) == layerNames.end())
    return;
  // The latch is set only after the filters pass, and nothing here clears it. The other object is
  // recorded before the handlers run, as they take no argument.
  if (hasCollided && !multiCollision) return;
  colliderObject = &other;
  hasCollided = true;
  auto handlers = myEvent;  // a handler may change the list
  for (auto& h : handlers)
    if (h) h();
}

void ActionOnCollision::OnCollisionEnter(const Collision& c) {
  if (c.gameObject) CollisionAction(*c.gameObject);
}
void ActionOnCollision::OnCollisionStay(const Collision& c) {
  if (enableStay && c.gameObject) CollisionAction(*c.gameObject);
}
void ActionOnCollision::OnTriggerEnter(GameObject& other) {
  if (onTrigger) CollisionAction(other);
}
void ActionOnCollision::OnTriggerStay(GameObject& other) {
  if (enableStay && onTrigger) CollisionAction(other);
}

void ActionOffCollision::OnCollisionExit(const Collision& c) {
  if (c.gameObject) CollisionAction(*c.gameObject);
}
void ActionOffCollision::OnTriggerExit(GameObject& other) {
  if (onTrigger) CollisionAction(other);
}

// Repeating needs multiCollision; otherwise the latch ignores further steps until hasCollided is
// cleared.
void ActionStayCollision::OnCollisionStay(const Collision& c) {
  if (c.gameObject) CollisionAction(*c.gameObject);
}
void ActionStayCollision::OnTriggerStay(GameObject& other) {
  if (onTrigger) CollisionAction(other);
}
