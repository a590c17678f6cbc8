// The character's line operations under their own names: each hands this match's registry
// to the lines code that does the work.
#include "characters/control_move.hpp"
#include "characters/match_services.hpp"
#include "lines/intersection_detection.hpp"
#include "lines/registry_shifts.hpp"
#include "platform/log/check.hpp"

// The pointer is borrowed from the match's services. Without them it is null, and the members
// below then return empty results or do nothing.
IntersectionRegistry* ControlMove::Registry() const {
  MatchServices* m = mg.get();
  POGOSAW_ASSERT(m, "a rider in a scene without the match's MatchServices");
  return m ? &m->intersections.get() : nullptr;
}

std::vector<Vec3> ControlMove::CheckIntersect(CutLine& la, CutLine& lb, Vec3 vb0, Vec3 vb1, int i0) {
  IntersectionRegistry* reg = Registry();
  return reg ? Lines::CheckIntersect(*reg, la, lb, vb0, vb1, i0) : std::vector<Vec3>{};
}

std::vector<Vec3> ControlMove::CheckIntrasect(CutLine& lb, Vec3 vb0, Vec3 vb1, int i0) {
  IntersectionRegistry* reg = Registry();
  return reg ? Lines::CheckIntrasect(*reg, lb, vb0, vb1, i0) : std::vector<Vec3>{};
}

Routine ControlMove::CheckIntersectCoroutine(Ref<CutLine> la, Ref<CutLine> lb, Vec3 vb0, Vec3 vb1, int i0) {
  IntersectionRegistry* reg = Registry();
  // Callers get a routine to run even without a registry: it waits one frame and ends. The lambda
  // captures nothing, so its coroutine may outlive the temporary lambda object.
  if (!reg) return []() -> Routine { co_await NextFrame{}; }();
  return Lines::CheckIntersectCoroutine(*reg, std::move(la), std::move(lb), vb0, vb1, i0);
}

std::vector<Loop> ControlMove::TraceLoop(CutLine& lr, int index, const Vec3& start) const {
  IntersectionRegistry* reg = Registry();
  return reg ? Lines::TraceLoops(*reg, lr, index, start) : std::vector<Loop>{};
}

// Works from the point and the line alone, so it needs no registry and still answers without one.
int ControlMove::CalculateIndex(const Vec3& vp, const CutLine& lb, int i0) const {
  return Lines::CalculateIndex(vp, lb, i0);
}

// Without a registry there are no stored crossings to shift, so the call does nothing.
void ControlMove::RemapIntersections(const CutLine& l, int insertIndex) {
  if (IntersectionRegistry* reg = Registry()) RegistryShifts::Remap(*reg, l, insertIndex);
}

void ControlMove::ReduceIntersections(const CutLine& l) {
  if (IntersectionRegistry* reg = Registry()) RegistryShifts::Reduce(*reg, l);
}
