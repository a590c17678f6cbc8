#pragma once
// Contact relays: turn physics contacts with objects on chosen layers into a scene-bound
// event, recording the other object for the handlers.
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"

#include <functional>
#include <string>
#include <vector>

/// The filter and dispatch the three relays share.
class ContactRelay : public Component {
 public:
  /// Layers whose objects count; empty lets every layer through.
  std::vector<std::string> layerNames;
  std::vector<std::function<void()>> myEvent;
  bool multiCollision = false;
  bool onTrigger = true;
  Ref<GameObject> colliderObject;
  bool hasCollided = false;

  void CollisionAction(GameObject& other);

 protected:
  virtual bool Enabled() const { return true; }
};

/// Fires when a contact begins (and, with enableStay, while it continues).
class ActionOnCollision : public ContactRelay {
 public:
  bool enableStay = false;
  bool enable = true;

  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void OnTriggerEnter(GameObject& other) override;
  void OnTriggerStay(GameObject& other) override;

 protected:
  bool Enabled() const override { return enable; }
};

/// Fires when a contact ends.
class ActionOffCollision : public ContactRelay {
 public:
  void OnCollisionExit(const Collision& c) override;
  void OnTriggerExit(GameObject& other) override;
};

/// Fires on every step a contact continues.
class ActionStayCollision : public ContactRelay {
 public:
  void OnCollisionStay(const Collision& c) override;
  void OnTriggerStay(GameObject& other) override;
};
