/*
 * Holds a body's settings and last set velocities, and passes motion calls to the physics world
 * joined in Awake.
 */
#include "platform/physics/rigidbody.hpp"

#include "platform/physics/physics.hpp"

#include <cmath>

// Reads through the getters, so the copy starts from the source's current motion, not its last set
// values.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

void Rigidbody::Awake() {
  // Remembered so that OnDestroy leaves this same world even if the current one has changed since.
  physics_ = Physics::current();
  if (physics_) physics_->Register(*this);
}

void Rigidbody::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
  physics_ = nullptr;
}

Vec3 Rigidbody::velocity() const {
  // The stored value stands when there is no world.
  Vec3 v = velocity_;
  if (physics_) physics_->BodyVelocity(*this, &v, nullptr);
  return v;
}

Vec3 Rigidbody::angularVelocity() const {
  Vec3 w = angularVelocity_;
  if (physics_) physics_->BodyVelocity(*this, nullptr, &w);
  return w;
}

void Rigidbody::SetVelocity(const Vec3& v) {
  // One bad component rejects the whole vector: (1, NaN, 0) leaves the old velocity.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  velocity_ = v;
  if (physics_) physics_->SetBodyVelocity(*this, &v, nullptr);
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
  if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) return;
  angularVelocity_ = w;
  if (physics_) physics_->SetBodyVelocity(*this, nullptr, &w);
}

// False without a world.
bool Rigidbody::IsSleeping() const { return physics_ && physics_->BodySleeping(*this); }

void Rigidbody::WakeUp() {
  if (physics_) physics_->WakeBody(*this);
}
