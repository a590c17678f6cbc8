#pragma once
// Behaviour attached to a scene object. The scene calls Awake once the object is first
// active, Start before the component's first Update, Update once per frame while it is
// active and enabled, and OnDestroy when it is removed (only if Awake ran).
#include "platform/math/vec.hpp"
#include "platform/scene/object.hpp"

#include <memory>
#include <unordered_map>

class GameObject;
class Transform;
class Scene;

/// A solid contact reported by the physics world.
struct Collision {
  GameObject* gameObject = nullptr;  ///< the other object
  Vec3 point{0};
  Vec3 normal{0};
};

/// A press or release of the pointer over an object's collider, in screen pixels.
struct PointerEvent {
  Vec2 screenPosition{0};
  Vec3 worldPoint{0};
};

/// Maps originals to their copies while a template is cloned, so that references
/// inside the template point into the copy afterwards.
class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  template <class T>
  T* Remap(T* p) const {
    if (!p) return p;
    auto it = map_.find(static_cast<const Object*>(p));
    return it == map_.end() ? p : static_cast<T*>(it->second);
  }
  template <class T>
  Ref<T> Remap(const Ref<T>& r) const {
    return r.get() ? Ref<T>(Remap(r.get())) : r;
  }
  template <class T>
  void RemapInPlace(T& field) const {
    field = Remap(field);
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other) : Object(other), enabled(other.enabled), cloner_(other.cloner_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  /// Switched-off components get no Start or Update.
  bool enabled = true;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}

  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(GameObject&) {}
  virtual void OnTriggerStay(GameObject&) {}
  virtual void OnTriggerExit(GameObject&) {}

  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  /// Whether the component takes pointer presses. A press goes to the first object along
  /// the pointer's ray with such a component; objects without one let the ray pass.
  virtual bool TakesPointer() const { return false; }

  /// How the component copies itself when its object is cloned. The default uses the copy
  /// constructor of the concrete type (recorded by AddComponent).
  virtual std::unique_ptr<Component> Clone() const;
  /// Called on the copy after the whole hierarchy is cloned: point references into the copy.
  virtual void OnCloned(const CloneMap&) {}

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class GameObject;
  friend class Scene;
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  GameObject* owner_ = nullptr;
  Cloner cloner_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool pendingDestroy_ = false;
  bool removing_ = false;
};

// GetComponent's definitions need the whole GameObject.
#include "platform/scene/game_object.hpp"
