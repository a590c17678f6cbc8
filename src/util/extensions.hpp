#pragma once
// Small general routines the game's classes share.
#include "platform/math/vec.hpp"

#include <limits>

namespace Extensions {
/// `p` with each component replaced by the matching argument; an argument of +infinity (or
/// not a number) keeps p's component.
inline Vec3 Override(const Vec3& p, float x, float y, float z) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {x < inf ? x : p.x, y < inf ? y : p.y, z < inf ? z : p.z};
}
}  // namespace Extensions
