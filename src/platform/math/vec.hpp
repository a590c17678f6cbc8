#pragma once
// Vector types and the two kinds of point equality the game relies on.
#include "platform/math/bit_cast.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;  // r, g, b, a in [0, 1]

namespace Vectors {
inline constexpr float kNormalizeEpsilon = 1e-5f;
inline constexpr float kSamePointSqr = 9.9999994e-11f;

inline const Vec3 zero{0, 0, 0};
inline const Vec3 one{1, 1, 1};
inline const Vec3 up{0, 1, 0};
inline const Vec3 down{0, -1, 0};
inline const Vec3 right{1, 0, 0};
inline const Vec3 left{-1, 0, 0};
inline const Vec3 forward{0, 0, 1};
inline const Vec3 back{0, 0, -1};

/// Unit vector in the direction of v; zero when |v| <= 1e-5.
inline Vec3 Normalized(const Vec3& v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vec3(0);
}
inline Vec2 Normalized(const Vec2& v) {
  float len = glm::length(v);
  return len > kNormalizeEpsilon ? v / len : Vec2(0);
}

inline float SqrMagnitude(const Vec3& v) { return glm::dot(v, v); }

/// "The same point": squared distance below (1e-5)^2 in single precision.
inline bool SamePoint(const Vec3& a, const Vec3& b) { return SqrMagnitude(a - b) < kSamePointSqr; }

/// Exact equality: all three floats equal.
inline bool Exact(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace Vectors

/// Hash over the bit patterns, consistent with exact float equality (+0 and -0 hash alike).
struct ExactVec3Hash {
  static std::uint32_t Bits(float f) { return f == 0.0f ? 0u : BitCast<std::uint32_t>(f); }
  std::size_t operator()(const Vec3& v) const noexcept {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint32_t b : {Bits(v.x), Bits(v.y), Bits(v.z)}) {
      h ^= b;
      h *= 1099511628211ull;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
  }
};

struct ExactVec3Equal {
  bool operator()(const Vec3& a, const Vec3& b) const noexcept { return Vectors::Exact(a, b); }
};
