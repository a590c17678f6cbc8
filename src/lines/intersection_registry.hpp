#pragma once
// The crossings of the logical cut lines: for each crossing point (exact float equality),
// every place it sits, as (line, index) pairs in insertion order without duplicates.
#include "lines/cut_line.hpp"
#include "lines/point_index.hpp"
#include "platform/log/check.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/object.hpp"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

/// A node of the line graph: point `index` of a logical line.
struct RegistryPair {
  Ref<CutLine> line;
  int index = 0;
  friend bool operator==(const RegistryPair& a, const RegistryPair& b) {
    return a.line == b.line && a.index == b.index;
  }
};

struct RegistryPairHash {
  std::size_t operator()(const RegistryPair& p) const noexcept {
    return std::hash<ObjectId>()(p.line.id()) * 31u + static_cast<std::size_t>(p.index);
  }
};

/// Insertion-ordered, duplicate-free set of pairs (sets hold two or three pairs).
class PairSet {
 public:
  PairSet() = default;
  PairSet(std::initializer_list<RegistryPair> pairs) {
    for (const auto& p : pairs) Add(p);
  }
  /// Adds at the end unless already present.
  void Add(const RegistryPair& p);
  bool Contains(const RegistryPair& p) const;
  bool empty() const { return pairs_.empty(); }
  std::size_t size() const { return pairs_.size(); }
  auto begin() const { return pairs_.begin(); }
  auto end() const { return pairs_.end(); }
  const RegistryPair& operator[](std::size_t i) const { return pairs_[i]; }
  std::vector<RegistryPair>& items() { return pairs_; }

 private:
  std::vector<RegistryPair> pairs_;
};

/// The map from crossing point to its pairs. Keys keep their insertion order so dumps and
/// state files read the same on every run.
class IntersectionRegistry {
 public:
  bool ContainsKey(const Vec3& p) const { return index_.count(p) != 0; }
  /// The set of a key, or nullptr. Sets change only through the registry, which keeps
  /// track of the lines each key names.
  const PairSet* Find(const Vec3& p) const;
  /// Registers `set` at `p`, replacing the set of an existing key.
  void Add(const Vec3& p, PairSet set);
  /// Adds `pair` to the set of key `p`, if `p` is a key; returns whether it is.
  bool AddPair(const Vec3& p, const RegistryPair& pair);
  void Remove(const Vec3& p);
  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }

  /// Keys with their sets, in insertion order.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& e : entries_)
      if (e.live) f(e.key, e.set);
  }
  /// Every key, its set open to change; `f` may drop pairs and change their indices but
  /// not name other lines.
  template <class F>
  void ForEachMutable(F&& f) {
    for (auto& e : entries_)
      if (e.live) {
        f(e.key, e.set);
        Solo(e);
      }
  }
  /// Like ForEachMutable, over the keys whose sets name line `line` only (and perhaps a few
  /// that did once), in proportion to those rather than to the whole registry.
  template <class F>
  void ForEachNaming(ObjectId line, F&& f) {
    auto it = byLine_.find(line);
    if (it == byLine_.end()) return;
    if (++stamp_ == 0) {
      for (Entry& e : entries_) e.seen = 0;
      stamp_ = 1;
    }
    const std::uint32_t stamp = stamp_;
    std::vector<std::uint32_t>& keys = it->second;
    std::size_t kept = 0;
    for (std::uint32_t k : keys) {
      Entry& e = entries_[k];
      // Gone, met already this time, or no longer naming the line: not listed any more.
      if (!e.live || e.seen == stamp || !Names(e.set, line)) continue;
      e.seen = stamp;
      keys[kept++] = k;
      f(e.key, e.set);
      Solo(e);
    }
    keys.resize(kept);
    if (keys.empty()) byLine_.erase(it);
  }

  /// Keys by number, for the loop walk: one past the largest number, and a key's set. A
  /// number names its key until the next Add or Remove.
  std::size_t keyCount() const { return entries_.size(); }
  const PairSet& SetAt(int key) const {
    POGOSAW_ASSERT(key >= 0 && static_cast<std::size_t>(key) < entries_.size(), "a key number outside the registry");
    return entries_[static_cast<std::size_t>(key)].set;
  }
  /// Whether key number `key`'s set is the one pair (line, index).
  bool OnlyPairAt(int key, ObjectId line, int index) const {
    POGOSAW_ASSERT(key >= 0 && static_cast<std::size_t>(key) < entries_.size(), "a key number outside the registry");
    const Entry& e = entries_[static_cast<std::size_t>(key)];
    return e.soloLine == line && e.soloIndex == index && line != 0;
  }
  /// The entries of `line`'s points, each knowing its key's number (see PointIndex). A cache
  /// kept beside the keys; it changes nothing that the registry tells.
  const int* PointEntries(const CutLine& line) const;
  const Lines::PointIndex& points() const { return points_; }
  Lines::PointIndex::Scratch& walkScratch() const { return points_.scratch(); }
  /// Lets the point cache forget lines that are gone.
  void SweepPoints() const { points_.Sweep(); }

 private:
  struct Entry {
    Vec3 key;
    PairSet set;
    bool live = true;
    std::uint32_t seen = 0;  // the last ForEachNaming that met it
    // The set's line and index when it holds one pair (line 0 otherwise), for the walk.
    ObjectId soloLine = 0;
    int soloIndex = -1;
  };
  static void Solo(Entry& e) {
    const bool one = e.set.size() == 1;
    e.soloLine = one ? e.set[0].line.id() : 0;
    e.soloIndex = one ? e.set[0].index : -1;
  }
  void Compact();
  static bool Names(const PairSet& set, ObjectId line);
  // Lists key number `k` under every line its set names.
  void List(std::uint32_t k);
  int KeyNumber(const Vec3& p) const;

  std::vector<Entry> entries_;
  std::unordered_map<Vec3, std::size_t, ExactVec3Hash, ExactVec3Equal> index_;
  std::size_t dead_ = 0;
  // Key numbers by the lines their sets name (or named: pruned as they are met).
  std::unordered_map<ObjectId, std::vector<std::uint32_t>> byLine_;
  std::uint32_t stamp_ = 0;
  mutable Lines::PointIndex points_;
};
