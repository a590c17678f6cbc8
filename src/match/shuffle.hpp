#pragma once
// List shuffles, drawn from the engine's shuffle generator.
#include "platform/math/random.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace Utils {
/// A new list with the same elements, sorted stably by a random non-negative key drawn once
/// per element; the input is left as it was.
template <class T>
std::vector<T> Shuffle(const std::vector<T>& list) {
  std::vector<std::pair<int, std::size_t>> keys;
  keys.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) keys.emplace_back(Random::Shuffle().Next(), i);
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<T> out;
  out.reserve(list.size());
  for (const auto& k : keys) out.push_back(list[k.second]);
  return out;
}
}  // namespace Utils
