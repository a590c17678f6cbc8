/*
 * Shifts the indices that registry pairs hold for one line, up from an insertion point or down by
 * one, visiting only the keys listed under that line.
 */
#include "lines/registry_shifts.hpp"

#include <algorithm>

namespace RegistryShifts {
void Remap(IntersectionRegistry& reg, const CutLine& line, int insertIndex) {
  ObjectId id = line.instanceId();
  reg.ForEachNaming(id, [&](const Vec3&, PairSet& set) {
    for (RegistryPair& p : set.items())
      if (p.line.id() == id && p.index >= insertIndex) ++p.index;
  });
}

void Reduce(IntersectionRegistry& reg, const CutLine& line) {
  ObjectId id = line.instanceId();
  std::vector<Vec3> emptied;
  reg.ForEachNaming(id, [&](const Vec3& key, PairSet& set) {
    auto& items = set.items();
    // Goes before the decrement, which would otherwise turn index 1 into 0 and get it dropped too.
    std::erase_if(items, [&](const RegistryPair& p) { return p.line.id() == id && p.index == 0; });
    for (RegistryPair& p : items)
      if (p.line.id() == id) --p.index;
    if (items.empty()) emptied.push_back(key);
  });
  // Waits until the visit ends, since Remove may compact the entries and lists being walked.
  for (const Vec3& key : emptied) reg.Remove(key);
}
}  // namespace RegistryShifts
