/*
 * Gives equal points on different lines one shared, reference-counted entry number. Of returns a
 * line's cached entries while its revision holds, and otherwise acquires entries for the new
 * points and releases the old ones. Each entry caches its registry key, which SetKey and Rekey
 * keep current as keys come, go or are renumbered.
 */
#include "lines/point_index.hpp"

#include "lines/cut_line.hpp"

namespace Lines {
namespace {
// A point with a NaN equals nothing, itself included: it gets an entry of its own each time.
bool Comparable(const Vec3& p) { return Vectors::Exact(p, p); }
}  // namespace

const int* PointIndex::Of(const CutLine& line, const KeyOf& keyOf) {
  LineRecord& record = lines_[line.instanceId()];
  const std::vector<Vec3>& points = line.points.positions();
  if (record.line.assigned() && record.revision == line.points.revision() && record.entries.size() == points.size())
    return record.entries.data();
  // The new points first, so that entries the line keeps are not dropped and made again.
  std::vector<int> entries;
  entries.reserve(points.size());
  for (const Vec3& p : points) entries.push_back(Acquire(p, keyOf));
  for (int e : record.entries) Release(e);
  record.line = Ref<CutLine>(const_cast<CutLine*>(&line));
  record.revision = line.points.revision();
  record.entries = std::move(entries);
  return record.entries.data();
}

int PointIndex::Acquire(const Vec3& p, const KeyOf& keyOf) {
  if (Comparable(p))
    if (auto it = byPoint_.find(p); it != byPoint_.end()) {
      ++refs_[static_cast<std::size_t>(it->second)];
      return it->second;
    }
  int e;
  if (!free_.empty()) {
    e = free_.back();
    free_.pop_back();
  } else {
    e = static_cast<int>(keys_.size());
    points_.emplace_back();
    keys_.push_back(-1);
    refs_.push_back(0);
  }
  const auto i = static_cast<std::size_t>(e);
  points_[i] = p;
  refs_[i] = 1;
  // Asks the registry now, because SetKey passes over points that have no entry yet.
  keys_[i] = Comparable(p) ? keyOf(p) : -1;
  if (Comparable(p)) byPoint_.emplace(p, e);
  return e;
}

void PointIndex::Release(int e) {
  const auto i = static_cast<std::size_t>(e);
  if (--refs_[i] > 0) return;
  // The point must leave the map before its number is reused, or a later lookup would find another
  // point's entry.
  if (Comparable(points_[i])) byPoint_.erase(points_[i]);
  keys_[i] = -1;
  free_.push_back(e);
}

void PointIndex::SetKey(const Vec3& p, int key) {
  if (!Comparable(p)) return;
  if (auto it = byPoint_.find(p); it != byPoint_.end()) keys_[static_cast<std::size_t>(it->second)] = key;
}

void PointIndex::Rekey(const KeyOf& keyOf) {
  // Free entries and points with a NaN are not in the map, so they keep -1.
  for (const auto& [p, e] : byPoint_) keys_[static_cast<std::size_t>(e)] = keyOf(p);
}

void PointIndex::Sweep() {
  if (lines_.size() < sweepAt_) return;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (it->second.line.get()) {
      ++it;
      continue;
    }
    for (int e : it->second.entries) Release(e);
    it = lines_.erase(it);
  }
  // The next sweep waits until the table has outgrown what survived: with 10 lines left, it runs
  // at 84.
  sweepAt_ = 2 * lines_.size() + 64;
}
}  // namespace Lines
