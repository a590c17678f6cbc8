#include "lines/intersection_registry.hpp"

#include <algorithm>

void PairSet::Add(const RegistryPair& p) {
  if (!Contains(p)) pairs_.push_back(p);
}

bool PairSet::Contains(const RegistryPair& p) const {
  return std::find(pairs_.begin(), pairs_.end(), p) != pairs_.end();
}

PairSet* IntersectionRegistry::Find(const Vec3& p) {
  auto it = index_.find(p);
  return it == index_.end() ? nullptr : &entries_[it->second].set;
}

const PairSet* IntersectionRegistry::Find(const Vec3& p) const {
  auto it = index_.find(p);
  return it == index_.end() ? nullptr : &entries_[it->second].set;
}

void IntersectionRegistry::Add(const Vec3& p, PairSet set) {
  if (PairSet* existing = Find(p)) {
    *existing = std::move(set);
    return;
  }
  index_[p] = entries_.size();
  points_.SetKey(p, static_cast<int>(entries_.size()));
  entries_.push_back({p, std::move(set), true});
}

void IntersectionRegistry::Remove(const Vec3& p) {
  auto it = index_.find(p);
  if (it == index_.end()) return;
  points_.SetKey(p, -1);
  entries_[it->second].live = false;
  entries_[it->second].set = PairSet();
  index_.erase(it);
  if (++dead_ > 64 && dead_ > entries_.size() / 2) Compact();
}

void IntersectionRegistry::RemoveEmpty() {
  std::vector<Vec3> doomed;
  for (const auto& e : entries_)
    if (e.live && e.set.empty()) doomed.push_back(e.key);
  for (const Vec3& k : doomed) Remove(k);
}

void IntersectionRegistry::Compact() {
  std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_[entries_[i].key] = i;
  dead_ = 0;
  points_.Rekey([this](const Vec3& p) { return KeyNumber(p); });
}

int IntersectionRegistry::KeyNumber(const Vec3& p) const {
  auto it = index_.find(p);
  return it == index_.end() ? -1 : static_cast<int>(it->second);
}

Lines::PointIndex::Line IntersectionRegistry::PointEntries(const LineRenderer& line) const {
  return points_.Of(line, [this](const Vec3& p) { return KeyNumber(p); });
}
