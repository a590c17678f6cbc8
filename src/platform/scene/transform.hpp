#pragma once
// Placement of a scene object: local position, rotation and scale under an optional
// parent, with the world values derived on demand.
#include "platform/math/rotation.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/object.hpp"

#include <glm/mat4x4.hpp>

#include <string_view>
#include <vector>

class GameObject;

class Transform : public Object {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  /// Local values, relative to the parent.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  Vec3 localEulerAngles() const { return Rotation::EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e) { localRotation_ = Rotation::Euler(e); }

  /// World values.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return Rotation::EulerAngles(rotation()); }
  /// Product of the scales up the chain (exact without rotated, non-uniform parents).
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(Rotation::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vectors::forward; }
  Vec3 right() const { return rotation() * Vectors::right; }
  Vec3 up() const { return rotation() * Vectors::up; }

  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

  /// Moves by `delta` in world space (or along the own axes when `local`).
  void Translate(const Vec3& delta, bool local = false);
  /// Turns by Euler degrees about the own axes (or the world axes when `!local`).
  void Rotate(const Vec3& eulerDegrees, bool local = true);
  void LookAt(const Vec3& worldPoint, const Vec3& up = Vectors::up);

  Transform* parent() const { return parent_; }
  /// Re-parents (nullptr = scene root). With `worldPositionStays` the world placement is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform& ancestor) const;
  Transform* root();
  /// The descendant at a path of child names such as "Body/Saw", or nullptr.
  Transform* Find(std::string_view path) const;

 private:
  friend class GameObject;
  friend class Scene;
  void DetachFromParent();

  GameObject* owner_;
  Vec3 localPosition_{0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};
