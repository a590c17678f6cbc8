#include "platform/tween/shake_path.hpp"

#include "platform/math/random.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr int kMaxOffsets = 10000;

// A random direction in the space of the axes that shake (mask components are 0 or 1).
Vec3 RandomDirection(const Vec3& mask) {
  for (int tries = 0; tries < 8; ++tries) {
    // One draw per statement: compilers evaluate a call's arguments in different orders.
    // z comes first, as the native build has always drawn them.
    const float z = Random::Range(-1.0f, 1.0f);
    const float y = Random::Range(-1.0f, 1.0f);
    const float x = Random::Range(-1.0f, 1.0f);
    Vec3 d = Vec3(x, y, z) * mask;
    float len = glm::length(d);
    if (len > 1e-3f) return d / len;
  }
  // Every draw came out almost zero: take the first axis that shakes.
  if (mask.x != 0) return Vectors::right;
  if (mask.y != 0) return Vectors::up;
  return Vectors::forward;
}

// The previous direction reversed, turned towards a random side by up to `spread` degrees.
Vec3 NextDirection(const Vec3& previous, const Vec3& mask, float spread) {
  Vec3 back = -previous;
  Vec3 side = RandomDirection(mask);
  side -= glm::dot(side, back) * back;
  float len = glm::length(side);
  float angle = Random::Range(-spread, spread) * kDegToRad;
  if (len < 1e-4f) return back;  // one axis shakes, or the draw lay along `back`
  Vec3 d = back * std::cos(angle) + side / len * std::sin(angle);
  return Vectors::Normalized(d * mask);
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
}  // namespace

void ShakePath::Build(float duration, const Vec3& strength, int vibrato, float randomness, bool fadeOut) {
  offsets_.clear();
  Vec3 amp(Finite(strength.x), Finite(strength.y), Finite(strength.z));
  Vec3 mask(amp.x != 0 ? 1.0f : 0.0f, amp.y != 0 ? 1.0f : 0.0f, amp.z != 0 ? 1.0f : 0.0f);
  if (mask == Vec3(0)) return;
  float wanted = std::round(static_cast<float>(vibrato) * Finite(duration));
  int n = wanted < 1 ? 1 : (wanted > kMaxOffsets ? kMaxOffsets : static_cast<int>(wanted));
  float spread = std::clamp(Finite(randomness), 0.0f, 180.0f);
  offsets_.reserve(static_cast<std::size_t>(n));
  Vec3 dir = RandomDirection(mask);
  for (int i = 1; i <= n; ++i) {
    if (i > 1) dir = NextDirection(dir, mask, spread);
    float fade = fadeOut ? static_cast<float>(n + 1 - i) / static_cast<float>(n + 1) : 1.0f;
    offsets_.push_back(dir * amp * fade);
  }
}

Vec3 ShakePath::OffsetAt(float t) const {
  if (offsets_.empty() || !(t > 0) || t >= 1) return Vec3(0);
  float segments = static_cast<float>(offsets_.size() + 1);
  float x = t * segments;
  auto i = static_cast<std::size_t>(std::floor(x));
  if (i > offsets_.size()) i = offsets_.size();
  float s = x - static_cast<float>(i);
  Vec3 a = i == 0 ? Vec3(0) : offsets_[i - 1];
  Vec3 b = i == offsets_.size() ? Vec3(0) : offsets_[i];
  return a * (1 - s) + b * s;
}
