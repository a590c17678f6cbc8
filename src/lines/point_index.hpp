#pragma once
// The points of the lines the loop walk meets, each exact point one numbered entry that knows
// whether it is a crossing. Kept from walk to walk: a line's entries are worked out again only
// when its points have changed, so a walk neither hashes points nor rebuilds a table of the
// crossings, and two nodes hold the same point exactly when they have the same entry.
#include "platform/math/vec.hpp"
#include "lines/line_points.hpp"
#include "platform/log/check.hpp"
#include "platform/scene/object.hpp"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class CutLine;

namespace Lines {
class PointIndex {
 public:
  /// Tells the registry key at a point: its number, or -1.
  using KeyOf = std::function<int(const Vec3&)>;

  /// The entries of `line`'s points, in order. Valid until this line is indexed again after
  /// a change of its points, or the index is swept.
  const int* Of(const CutLine& line, const KeyOf& keyOf);
  /// The registry key at entry `e`'s point, or -1.
  int KeyAt(int e) const {
    POGOSAW_ASSERT(e >= 0 && static_cast<std::size_t>(e) < keys_.size(), "a point entry outside the index");
    return keys_[static_cast<std::size_t>(e)];
  }
  /// One past the largest entry number handed out.
  std::size_t size() const { return keys_.size(); }

  /// The key at `p` is now `key` (-1: no key any more).
  void SetKey(const Vec3& p, int key);
  /// Every entry's key asked again, after the keys were renumbered.
  void Rekey(const KeyOf& keyOf);
  /// Forgets lines that are gone, once enough have been indexed since the last sweep.
  void Sweep();

  /// The loop walk's working arrays, kept from walk to walk so that none has to clear them:
  /// `held` is -1 for every entry whenever no walk is under way, and a key's nodes are the
  /// current walk's only where its stamp is the walk's.
  struct Scratch {
    std::vector<int> held;
    std::vector<std::uint32_t> keyStamp, keyBegin, keyEnd;
    std::uint32_t stamp = 0;
  };
  Scratch& scratch() { return scratch_; }

 private:
  struct LineRecord {
    Ref<CutLine> line;
    std::uint64_t revision = 0;
    std::vector<int> entries;
  };
  int Acquire(const Vec3& p, const KeyOf& keyOf);
  void Release(int e);

  std::unordered_map<Vec3, int, ExactVec3Hash, ExactVec3Equal> byPoint_;
  std::vector<Vec3> points_;
  std::vector<int> keys_;
  std::vector<std::uint32_t> refs_;
  std::vector<int> free_;
  std::unordered_map<ObjectId, LineRecord> lines_;
  std::size_t sweepAt_ = 64;
  Scratch scratch_;
};
}  // namespace Lines
