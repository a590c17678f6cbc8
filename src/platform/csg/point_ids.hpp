/*
 * Hashes the bit patterns of a point's coordinates and keeps a map from point to id. There is no
 * tolerance: points one rounding apart get different ids.
 */
#pragma once
// Dense ids for points matched by exact position (+0 and -0 alike).
#include "platform/math/bit_cast.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <unordered_map>

namespace pointkey {
// Both zeros compare equal, so they must hash alike too, or the map could hold one position twice.
inline std::uint64_t Bits(double d) { return d == 0.0 ? 0u : BitCast<std::uint64_t>(d); }
inline std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h;
}

struct Hash {
  std::size_t operator()(const glm::dvec3& p) const noexcept {
    return static_cast<std::size_t>(Mix(Mix(Bits(p.x), Bits(p.y)), Bits(p.z)));
  }
  std::size_t operator()(const glm::dvec2& p) const noexcept {
    return static_cast<std::size_t>(Mix(Bits(p.x), Bits(p.y)));
  }
};
}  // namespace pointkey

/// Gives each distinct position the next free id, starting at 0.
template <class P>
class PointIdsOf {
 public:
  int Id(const P& p) {
    // The size is read before the insert, so a new point gets the old count as its id; a known
    // point keeps the id it has.
    auto [it, added] = ids_.try_emplace(p, static_cast<int>(ids_.size()));
    return it->second;
  }
  int Find(const P& p) const {
    auto it = ids_.find(p);
    return it == ids_.end() ? -1 : it->second;
  }
  int size() const { return static_cast<int>(ids_.size()); }
  void Reserve(std::size_t n) { ids_.reserve(n); }

 private:
  std::unordered_map<P, int, pointkey::Hash> ids_;
};

using PointIds = PointIdsOf<glm::dvec3>;
using PointIds2 = PointIdsOf<glm::dvec2>;
