/*
 * Ties a collider to the physics world that is current when it awakes: it registers there, asks
 * that same world later on and unregisters when destroyed. Without a world, the calls do nothing
 * or answer null or false.
 */
#include "platform/physics/collider.hpp"

#include "platform/math/bit_cast.hpp"
#include "platform/physics/collision_shape.hpp"
#include "platform/physics/physics.hpp"

void Collider::Awake() {
  physics_ = Physics::current();
  if (physics_) physics_->Register(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
  physics_ = nullptr;
}

std::vector<std::unique_ptr<CollisionShape>> Collider::BuildShapes(
    const Vec3& scale, std::vector<std::unique_ptr<CollisionShape>>& /*previous*/) const {
  std::vector<std::unique_ptr<CollisionShape>> out;
  if (auto shape = BuildShape(scale)) out.push_back(std::move(shape));
  return out;
}

void Collider::Refresh() {
  if (physics_) physics_->Refresh(gameObject());
}

Rigidbody* Collider::attachedRigidbody() const { return physics_ ? physics_->AttachedBody(*this) : nullptr; }

bool Collider::inWorld() const { return physics_ && physics_->InWorld(*this); }

// Hashes bit patterns in order, so 0.0 and -0.0, or two swapped values, give different keys.
std::uint64_t HashFloats(std::uint64_t seed, std::initializer_list<float> values) {
  std::uint64_t h = seed ^ 0x9E3779B97F4A7C15ull;
  for (float v : values) {
    h ^= BitCast<std::uint32_t>(v);
    h *= 1099511628211ull;
    h ^= h >> 29;
  }
  return h;
}
