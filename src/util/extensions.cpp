/*
 * Picks a weighted index, gathers transforms and rounds vectors; the random pick only draws a
 * number and leaves the choice to a repeatable function.
 */
#include "util/extensions.hpp"

#include <cmath>

namespace Extensions {
int GetRandIndex(const std::vector<float>& weights) { return WeightedIndex(weights, Random::Value()); }

// With weights 0.2, 0.5, 0.3 and u = 0.6 the running sums are 0.2 and 0.7, so the result is 1.
int WeightedIndex(const std::vector<float>& weights, float u) {
  float sum = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    if (u < sum) return static_cast<int>(i);
  }
  // When no running sum exceeds u the last index is taken; an empty list gives -1.
  return static_cast<int>(weights.size()) - 1;
}

std::vector<Transform*> GetTransforms(const std::vector<GameObject*>& objects) {
  std::vector<Transform*> out;
  out.reserve(objects.size());
  // A null object yields a null entry, so the indices of both lists still match.
  for (GameObject* go : objects) out.push_back(go ? &go->transform() : nullptr);
  return out;
}

void Shake(std::vector<Vec3>& vectors) {
  // nearbyint rounds halves to even in the default rounding mode.
  auto round2 = [](float c) { return std::nearbyint(c * 100.0f) / 100.0f; };
  for (Vec3& v : vectors) v = Vec3(round2(v.x), round2(v.y), round2(v.z));
}
}  // namespace Extensions
