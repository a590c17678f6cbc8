/*
 * Defines the scene object and the typed lookups over its components. An object owns its
 * components, while the hierarchy runs through its transform, which the searches follow up or
 * down. AddComponent builds a component, records how to copy its concrete type and only then
 * attaches it, so the scene never hears of one without its cloner. Lookups scan the list anew on
 * each call and return pointers that carry no ownership.
 */
#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
#include "platform/scene/component.hpp"
#include "platform/scene/transform.hpp"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class Scene;

class GameObject : public Object {
 public:
  GameObject(Scene& scene, std::string name, bool isTemplate);
  // Components point back at their owner and the transform is built around this object, so it has
  // to stay at one address; deleting the copy rules out moving too.
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  /// Display number, counted per scene in creation order (stable across identical runs).
  unsigned serial() const { return serial_; }
  /// Templates live outside the scene: never updated, never found, only cloned.
  bool isTemplate() const { return isTemplate_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }
  /// Names from the root down, "Canvas/Joystick": what Scene::Find reads back.
  std::string path() const;
  /// True from Destroy until the end of the frame, when the object is removed.
  bool pendingRemoval() const { return pendingDestroy_ || removing_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args);

  // Gives the first match in stored order. A base class as T also finds components derived from
  // it. One merely marked pendingDestroy_ is still found; one with removing_ set is not.
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->removing_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->removing_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  /// Self first, then the descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // Tested again at each level of the recursion, so an inactive child hides its whole subtree.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // Starts at the object itself, then climbs to the root; active flags are ignored on the way.
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Transform;
  // Appends to the caller's vector, so one list serves the whole recursion.
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) c->gameObject().CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> c);

  Scene* scene_;
  Transform transform_;
  // Held by pointer, so references from AddComponent outlast a regrowth of the vector.
  std::vector<std::unique_ptr<Component>> components_;
  unsigned serial_ = 0;
  bool isTemplate_;
  bool active_ = true;
  bool pendingDestroy_ = false;
  bool removing_ = false;
  bool keepOnReload_ = false;
};

/// Log text of a scene object: "Name#serial".
std::string LogText(const GameObject& go);

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  // A type without a copy constructor leaves cloner_ null, and the default Clone() then throws.
  if constexpr (std::is_copy_constructible_v<T>) {
    // Remembers T once the component is stored as a plain Component; the downcast holds because
    // Clone() passes in the component itself.
    c->cloner_ = [](const Component& src) -> std::unique_ptr<Component> {
      return std::make_unique<T>(static_cast<const T&>(src));
    };
  }
  Attach(std::move(c));
  return ref;
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
