#pragma once
// Identity and liveness for everything that can be removed from the scene. A `Ref<T>`
// answers "gone" (null) once its object has been removed, even if its memory is reused.
#include <cstddef>
#include <cstdint>
#include <functional>

using ObjectId = std::uint64_t;

/// Process-wide table of live objects: a slot index plus a generation per id.
namespace ObjectRegistry {
ObjectId Register();
void Unregister(ObjectId id);
bool Alive(ObjectId id);
}  // namespace ObjectRegistry

class Object {
 public:
  Object() : id_(ObjectRegistry::Register()) {}
  Object(const Object&) : id_(ObjectRegistry::Register()) {}
  Object& operator=(const Object&) { return *this; }  // identity is never copied
  virtual ~Object() { ObjectRegistry::Unregister(id_); }

  ObjectId instanceId() const { return id_; }
  bool alive() const { return ObjectRegistry::Alive(id_); }
  /// Marks the object gone for every Ref while its memory stays valid until the frame ends.
  void Retire() { ObjectRegistry::Unregister(id_); }

 private:
  ObjectId id_;
};

/// Handle to an object that may be removed. Compares by identity; null once gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), id_(p ? p->instanceId() : 0) {}
  Ref(T& r) : Ref(&r) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return ptr_ && ObjectRegistry::Alive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  /// True when this handle once named an object (whether or not it is gone now).
  bool assigned() const { return ptr_ != nullptr; }
  ObjectId id() const { return id_; }
  void reset() { ptr_ = nullptr; id_ = 0; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  T* ptr_ = nullptr;
  ObjectId id_ = 0;
};

template <class T>
struct std::hash<Ref<T>> {
  std::size_t operator()(const Ref<T>& r) const noexcept { return std::hash<ObjectId>()(r.id()); }
};
