#include "lines/registry_shifts.hpp"

#include "characters/control_move.hpp"
#include "match/manager.hpp"

#include <algorithm>
#include <cmath>

namespace RegistryShifts {
void Remap(IntersectionRegistry& reg, const LineRenderer& line, int insertIndex) {
  ObjectId id = line.instanceId();
  reg.ForEachMutable([&](const Vec3&, PairSet& set) {
    for (RegistryPair& p : set.items())
      if (p.line.id() == id && p.index >= insertIndex) ++p.index;
  });
}

void Reduce(IntersectionRegistry& reg, const LineRenderer& line) {
  ObjectId id = line.instanceId();
  bool emptied = false;
  reg.ForEachMutable([&](const Vec3&, PairSet& set) {
    auto& items = set.items();
    std::erase_if(items, [&](const RegistryPair& p) { return p.line.id() == id && p.index == 0; });
    for (RegistryPair& p : items)
      if (p.line.id() == id) --p.index;
    emptied |= items.empty();
  });
  if (emptied) reg.RemoveEmpty();
}
}  // namespace RegistryShifts

IntersectionRegistry* ControlMove::Registry() const {
  Manager* m = mg.get();
  return m ? &m->intersections : nullptr;
}

void ControlMove::RemapIntersections(const LineRenderer& l, int insertIndex) {
  if (IntersectionRegistry* reg = Registry()) RegistryShifts::Remap(*reg, l, insertIndex);
}

void ControlMove::ReduceIntersections(const LineRenderer& l) {
  if (IntersectionRegistry* reg = Registry()) RegistryShifts::Reduce(*reg, l);
}

int ControlMove::CalculateIndex(const Vec3& vp, const LineRenderer& lb, int i0) const {
  int n = lb.positionCount();
  for (int k = i0; k < n - 2; ++k) {
    Vec3 p = lb.GetPosition(k), q = lb.GetPosition(k + 1);
    Vec3 e = vp - p, f = q - vp;
    float m = std::sqrt(glm::dot(e, e) * glm::dot(f, f));
    if (m < 1e-15f) return k + 1;
    float c = std::clamp(glm::dot(e, f) / m, -1.0f, 1.0f);
    float angle = static_cast<float>(std::acos(static_cast<double>(c))) * 57.29578f;
    if (angle < 1.0f) return k + 1;
  }
  return n - 1;
}
