#pragma once
// A duplicate-free set that iterates in the order of first insertion, so results built
// from it read the same on every run.
#include <cstddef>
#include <functional>
#include <unordered_set>
#include <vector>

template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>>
class OrderedSet {
 public:
  /// Adds at the end unless already present; true when added.
  bool Add(const T& value) {
    if (!index_.insert(value).second) return false;
    items_.push_back(value);
    return true;
  }
  bool Contains(const T& value) const { return index_.count(value) != 0; }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const std::vector<T>& items() const { return items_; }

 private:
  std::vector<T> items_;
  std::unordered_set<T, Hash, Equal> index_;
};
