#pragma once
// Small list, map and vector routines the game's classes share.
#include "platform/log/debug.hpp"
#include "platform/math/random.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/game_object.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace Extensions {
/// A weighted random index: the first index at which a uniform value in [0, 1] falls below
/// the running sum of the weights; the last index when the weights add up to less than the
/// value, -1 for no weights.
int GetRandIndex(const std::vector<float>& weights);
/// The index GetRandIndex gives for the uniform value `u`.
int WeightedIndex(const std::vector<float>& weights, float u);

/// An element at a uniform random index. An empty list gives a default value (logged).
template <class T>
T GetRand(const std::vector<T>& list) {
  if (list.empty()) {
    Debug::Log("GetRand: the list is empty");
    return T{};
  }
  return list[static_cast<std::size_t>(Random::Range(0, static_cast<int>(list.size())))];
}

/// How many elements equal `element`.
template <class T>
int CountElement(const std::vector<T>& list, const T& element) {
  return static_cast<int>(std::count(list.begin(), list.end(), element));
}

/// The number of elements in all the inner lists.
template <class T>
int TotalCount(const std::vector<std::vector<T>>& lists) {
  int n = 0;
  for (const auto& l : lists) n += static_cast<int>(l.size());
  return n;
}
template <class T>
int TotalCount(const std::map<int, std::vector<std::vector<T>>>& lists) {
  int n = 0;
  for (const auto& [key, l] : lists) n += TotalCount(l);
  return n;
}

/// The transforms of the objects, in order.
std::vector<Transform*> GetTransforms(const std::vector<GameObject*>& objects);

/// The first T on a child of `a` or below it (depth first, child order, active objects
/// only); `a`'s own components are never returned.
template <class T>
T* GetComponentInRealChildren(const GameObject& a) {
  for (Transform* child : a.transform().children())
    if (T* t = child->gameObject().GetComponentInChildren<T>()) return t;
  return nullptr;
}

/// Whether some key lies closer than 0.1 to `v`. `Map` is any range of (point, value) pairs.
template <class Map>
bool ContainsEstimateKey(const Map& map, const Vec3& v) {
  for (const auto& [key, value] : map)
    if (glm::distance(key, v) < 0.1f) return true;
  return false;
}

/// The value of the first key, in the map's own order, closer than 0.1 to `v`; -1 for none.
template <class Map>
int GetEstimateValue(const Map& map, const Vec3& v) {
  for (const auto& [key, value] : map)
    if (glm::distance(key, v) < 0.1f) return value;
  return -1;
}

/// Rounds every coordinate in place to two decimals, halves to the even neighbour.
void Shake(std::vector<Vec3>& vectors);

/// `p` with each component replaced by the matching argument; an argument of +infinity (or
/// not a number) keeps p's component.
inline Vec3 Override(const Vec3& p, float x, float y, float z) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {x < inf ? x : p.x, y < inf ? y : p.y, z < inf ? z : p.z};
}
}  // namespace Extensions
