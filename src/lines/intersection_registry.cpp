/*
 * Keeps crossings in a vector in insertion order, with a hash map from exact point to vector
 * position; that position is the key number. Every change of a set here is followed by Solo, and
 * newly named lines are listed in byLine_, which ForEachNaming walks. Key numbers are also handed
 * to points_, so the loop walk can read them without hashing. Remove leaves a dead entry behind,
 * and Compact later renumbers the rest.
 */
#include "lines/intersection_registry.hpp"

#include <algorithm>

void PairSet::Add(const RegistryPair& p) {
  if (!Contains(p)) pairs_.push_back(p);
}

bool PairSet::Contains(const RegistryPair& p) const {
  return std::find(pairs_.begin(), pairs_.end(), p) != pairs_.end();
}

const PairSet* IntersectionRegistry::Find(const Vec3& p) const {
  auto it = index_.find(p);
  return it == index_.end() ? nullptr : &entries_[it->second].set;
}

void IntersectionRegistry::Add(const Vec3& p, PairSet set) {
  if (auto it = index_.find(p); it != index_.end()) {
    entries_[it->second].set = std::move(set);
    Solo(entries_[it->second]);
    // May list the key twice under a line the old set also named; ForEachNaming drops repeats by
    // their stamp and lines no longer named by checking the set.
    List(static_cast<std::uint32_t>(it->second));
    return;
  }
  index_[p] = entries_.size();
  points_.SetKey(p, static_cast<int>(entries_.size()));
  entries_.push_back({p, std::move(set), true});
  Solo(entries_.back());
  List(static_cast<std::uint32_t>(entries_.size() - 1));
}

bool IntersectionRegistry::AddPair(const Vec3& p, const RegistryPair& pair) {
  auto it = index_.find(p);
  if (it == index_.end()) return false;
  Entry& e = entries_[it->second];
  // Asked before the pair goes in; afterwards the line would always be named and the key never
  // listed under it.
  const bool listed = Names(e.set, pair.line.id());
  e.set.Add(pair);
  Solo(e);
  if (!listed) byLine_[pair.line.id()].push_back(static_cast<std::uint32_t>(it->second));
  return true;
}

bool IntersectionRegistry::Names(const PairSet& set, ObjectId line) {
  return std::any_of(set.begin(), set.end(), [&](const RegistryPair& p) { return p.line.id() == line; });
}

void IntersectionRegistry::List(std::uint32_t k) {
  const PairSet& set = entries_[k].set;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const ObjectId line = set[i].line.id();
    bool earlier = false;
    for (std::size_t j = 0; j < i; ++j) earlier |= set[j].line.id() == line;
    if (!earlier) byLine_[line].push_back(k);
  }
}

void IntersectionRegistry::Remove(const Vec3& p) {
  auto it = index_.find(p);
  if (it == index_.end()) return;
  points_.SetKey(p, -1);
  entries_[it->second].live = false;
  entries_[it->second].set = PairSet();
  Solo(entries_[it->second]);
  index_.erase(it);
  // Compacts only once dead entries pass both 64 and half of all: 65 dead of 129 does it, 65 of
  // 130 does not.
  if (++dead_ > 64 && dead_ > entries_.size() / 2) Compact();
}

void IntersectionRegistry::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
  dead_ = 0;
  byLine_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) List(static_cast<std::uint32_t>(i));
  // Comes after index_ is rebuilt, since KeyNumber reads the new numbers from it.
  points_.Rekey([this](const Vec3& p) { return KeyNumber(p); });
}

int IntersectionRegistry::KeyNumber(const Vec3& p) const {
  auto it = index_.find(p);
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

const int* IntersectionRegistry::PointEntries(const CutLine& line) const {
  return points_.Of(line, [this](const Vec3& p) { return KeyNumber(p); });
}
