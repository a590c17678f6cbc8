#include "platform/physics/character_mover.hpp"

#include "platform/physics/collision_shape.hpp"
#include "platform/physics/physics.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMaxSlides = 4;
constexpr int kMaxDepenetrations = 4;
constexpr float kMinMove = 1e-6f;
constexpr float kTerminalSpeed = 60;
// Gaps within this of the skin are left alone, so a resting mover does not jitter.
constexpr float kRestBand = 0.001f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

CharacterMover::CharacterMover(const CharacterMover& other)
    : Collider(other),
      radius(other.radius),
      height(other.height),
      center(other.center),
      skinWidth(other.skinWidth),
      slopeLimit(other.slopeLimit),
      useGravity(other.useGravity) {}

std::unique_ptr<CollisionShape> CharacterMover::BuildShape(const Vec3& scale) const {
  const Vec3 s = glm::abs(scale);
  return CollisionShape::Capsule(radius * std::max(s.x, s.z), height * s.y, 1);
}

std::unique_ptr<CollisionShape> CharacterMover::BuildContactShape(const Vec3& scale) const {
  const Vec3 s = glm::abs(scale);
  const float skin = Skin();
  return CollisionShape::Capsule(radius * std::max(s.x, s.z) + 2 * skin, height * s.y + 4 * skin, 1);
}

std::uint64_t CharacterMover::ShapeKey() const {
  return HashFloats(6, {radius, height, center.x, center.y, center.z, skinWidth});
}

float CharacterMover::Skin() const { return std::isfinite(skinWidth) ? std::clamp(skinWidth, 0.001f, 0.1f) : 0.01f; }

bool CharacterMover::Walkable(const Vec3& normal) const {
  return normal.y >= std::cos(glm::radians(slopeLimit)) - 1e-4f;
}

unsigned CharacterMover::Move(const Vec3& displacement) {
  flags_ = None;
  if (!physics_ || !isActiveAndEnabled() || !Finite(displacement)) return None;
  Vec3 c;
  if (!physics_->MoverCenter(*this, c, true)) return None;
  c = Depenetrate(c);
  unsigned flags = None;
  // Level first, then vertical: walking over the floor never tests against it.
  const Vec3 level(displacement.x, 0, displacement.z);
  if (glm::length(level) > kMinMove) c = Slide(c, level, true, flags);
  if (std::fabs(displacement.y) > kMinMove) c = Slide(c, Vec3(0, displacement.y, 0), false, flags);
  physics_->PlaceMover(*this, c);
  if (flags & Below) {
    grounded_ = true;
    verticalSpeed_ = 0;
  } else if (displacement.y > kMinMove) {
    grounded_ = false;
  }
  flags_ = flags;
  return flags;
}

Vec3 CharacterMover::Slide(Vec3 position, Vec3 delta, bool horizontal, unsigned& flags) {
  const Vec3 intended = delta;
  const float skin = Skin();
  for (int i = 0; i < kMaxSlides; ++i) {
    const float length = glm::length(delta);
    if (length <= kMinMove) break;
    const Vec3 dir = delta / length;
    RaycastHit hit;
    // Sweep one skin further so that we stop a skin short of what we meet.
    if (!physics_->SweepMover(*this, position, dir, length + skin, hit) || hit.distance - skin >= length) {
      position += delta;
      break;
    }
    const float advance = std::max(hit.distance - skin, 0.0f);
    position += dir * advance;
    Vec3 n = hit.normal;
    if (Walkable(n))
      flags |= Below;
    else if (-n.y >= std::cos(glm::radians(slopeLimit)))
      flags |= Above;
    else
      flags |= Sides;
    const Vec3 rest = dir * (length - advance);
    // Walking into a steep face slides along it instead of climbing it.
    if (horizontal && !Walkable(n)) {
      n = Vectors::Normalized(Vec3(n.x, 0, n.z));
      if (n == Vec3(0)) break;
    }
    delta = rest - n * glm::dot(rest, n);
    if (glm::dot(delta, intended) <= 0) break;  // a corner: stop rather than turn back
  }
  return position;
}

Vec3 CharacterMover::Depenetrate(Vec3 position, bool* pushed) {
  if (pushed) *pushed = false;
  for (int i = 0; i < kMaxDepenetrations; ++i) {
    Vec3 push;
    if (!physics_->MoverPenetration(*this, position, push) || !Finite(push)) break;
    position += push;
    if (pushed) *pushed = true;
  }
  return position;
}

float CharacterMover::RestReach(float dt, float gravity) const {
  return std::fabs(gravity) * dt * dt + 4 * Skin() + 0.01f;
}

void CharacterMover::StepGravity(float dt, float gravity) {
  if (!physics_ || !isActiveAndEnabled() || !useGravity) return;
  Vec3 c;
  if (!physics_->MoverCenter(*this, c, false)) return;
  // Resting where the last step left it at rest, with nothing changed nearby: this step
  // would probe the same world from the same place and find the same rest.
  if (rest_.valid && grounded_ && Vectors::Exact(c, rest_.center) && dt == rest_.dt && gravity == rest_.gravity &&
      skinWidth == rest_.skinWidth && slopeLimit == rest_.slopeLimit &&
      physics_->FixedUnchangedNear(*this, c, RestReach(dt, gravity), rest_.seen)) {
    verticalSpeed_ = 0;
    physics_->PlaceMover(*this, c);
    return;
  }
  // At rest on a flat plate at the same height as before, only moved across it: a probe
  // would meet the same plate at the same distance. Asking what lies under the capsule is
  // cheaper than sweeping it.
  if (flat_.valid && grounded_ && c.y == flat_.centerY && dt == flat_.dt && gravity == flat_.gravity &&
      skinWidth == flat_.skinWidth && slopeLimit == flat_.slopeLimit) {
    float height = 0;
    if (physics_->FlatGroundUnder(*this, c, RestReach(dt, gravity), height) && height == flat_.height) {
      verticalSpeed_ = 0;
      physics_->PlaceMover(*this, c);
      rest_ = {true, c, dt, gravity, skinWidth, slopeLimit, physics_->FixedChangeCount()};
      return;
    }
  }
  rest_.valid = false;
  flat_.valid = false;
  const bool wasGrounded = grounded_;
  bool pushed = false;
  c = Depenetrate(c, &pushed);
  if (grounded_) verticalSpeed_ = 0;
  verticalSpeed_ = std::clamp(verticalSpeed_ + gravity * dt, -kTerminalSpeed, kTerminalSpeed);
  const float dy = verticalSpeed_ * dt;
  unsigned flags = None;
  if (dy < 0) {
    // The ground is tested afresh every step, so a floor replaced under a resting mover
    // (now with a hole there) lets it fall at once. The probe starts a skin higher, so that
    // it also measures a gap that has shrunk below the skin and restores it.
    const float drop = -dy;
    const float skin = Skin();
    RaycastHit hit;
    const Vec3 from = c + Vectors::up * skin;
    if (physics_->SweepMover(*this, from, Vectors::down, drop + 2 * skin, hit) && hit.distance - 2 * skin < drop) {
      const float gap = hit.distance - skin;
      float lower = gap - skin;
      if (std::fabs(lower) < kRestBand) lower = 0;
      c.y -= lower;
      if (Walkable(hit.normal)) {
        grounded_ = true;
        verticalSpeed_ = 0;
        // At rest: a step from here, grounded again, would start from the same state.
        if (wasGrounded && !pushed && lower == 0) {
          rest_ = {true, c, dt, gravity, skinWidth, slopeLimit, physics_->FixedChangeCount()};
          float height = 0;
          if (physics_->FlatGroundUnder(*this, c, RestReach(dt, gravity), height))
            flat_ = {true, c.y, height, dt, gravity, skinWidth, slopeLimit};
        }
      } else {
        // Over an edge or a steep face: the rest of the drop slides along it.
        grounded_ = false;
        const Vec3 rest(0, -(drop - std::max(lower, 0.0f)), 0);
        c = Slide(c, rest - hit.normal * glm::dot(rest, hit.normal), false, flags);
      }
    } else {
      c.y -= drop;
      grounded_ = false;
    }
  } else if (dy > 0) {
    grounded_ = false;
    c = Slide(c, Vec3(0, dy, 0), false, flags);
    if (flags & Above) verticalSpeed_ = 0;
  }
  physics_->PlaceMover(*this, c);
}
