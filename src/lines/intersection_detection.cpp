#include "lines/intersection_detection.hpp"

#include "lines/line_utils.hpp"
#include "lines/registry_shifts.hpp"
#include "platform/log/debug.hpp"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace {
void AddUnique(std::vector<Vec3>& set, const Vec3& p) {
  for (const Vec3& q : set)
    if (Vectors::Exact(q, p)) return;
  set.push_back(p);
}

// A crossing through a point that is already registered: only lb gains a copy.
void CommitToExisting(IntersectionRegistry& reg, CutLine& lb, const Vec3& vp, int ins,
                      const Vec3& va0, const Vec3& va1) {
  if (glm::distance(vp, va0) > 0.01f && glm::distance(vp, va1) > 0.01f)
    Debug::Log("vp:{0} is not va0:{1} nor va1:{2}", vp, va0, va1);
  else
    Debug::Log("Commit vp to va0/va1");
  Utils::AddPointToLine(lb.points, vp, ins);
  RegistryShifts::Remap(reg, lb, ins);
  reg.AddPair(vp, {Ref<CutLine>(lb), ins});
}

// The walk both detections share: each segment of `tested` against the newest segment;
// a crossing through a registered point only adds a pair, a new one goes to `onNew`
// (which inserts and registers it). The next segment starts one further, or two after a
// new crossing (the piece from the crossing to the segment's end is not tested again).
// Whether the floor boxes [lo, hi] of two things lie apart by more than rounding: then no
// segment of one meets a segment of the other.
bool Apart(const Vec3& lo0, const Vec3& hi0, const Vec3& lo1, const Vec3& hi1) {
  constexpr float kSlack = 1e-4f;
  return lo0.x > hi1.x + kSlack || lo1.x > hi0.x + kSlack || lo0.z > hi1.z + kSlack || lo1.z > hi0.z + kSlack;
}

template <class Bound, class OnNew>
std::vector<Vec3> Walk(IntersectionRegistry& reg, CutLine& tested, CutLine& lb,
                       const Vec3& vb0, const Vec3& vb1, int i0, Bound bound, OnNew onNew) {
  std::vector<Vec3> result;
  const Vec3 lo = glm::min(vb0, vb1), hi = glm::max(vb0, vb1);
  // Most lines lie nowhere near the newest segment: their box says so. (Points the loop
  // inserts lie on both segments, inside the box.)
  if (Apart(lo, hi, tested.points.bounds().lo, tested.points.bounds().hi)) return result;
  int index = 0;
  do {
    Vec3 va0 = tested.points.GetPosition(index), va1 = tested.points.GetPosition(index + 1);
    Vec3 vp;
    if (Apart(lo, hi, glm::min(va0, va1), glm::max(va0, va1)) || !Utils::IsIntersecting(vb0, vb1, va0, va1, vp, true)) {
      index += 1;
      continue;
    }
    AddUnique(result, vp);
    int ins = Lines::CalculateIndex(vp, lb, i0);
    if (reg.ContainsKey(vp)) {
      CommitToExisting(reg, lb, vp, ins, va0, va1);
      index += 1;
      continue;
    }
    onNew(vp, index, ins);
    index += 2;
  } while (index < bound());
  return result;
}
}  // namespace

namespace Lines {
std::vector<Vec3> CheckIntersect(IntersectionRegistry& reg, CutLine& la, CutLine& lb, Vec3 vb0, Vec3 vb1,
                                 int i0) {
  if (la.points.positionCount() < 2) return {};
  // la grows with every new crossing: its count is read afresh.
  return Walk(reg, la, lb, vb0, vb1, i0, [&] { return la.points.positionCount() - 1; },
              [&](const Vec3& vp, int index, int ins) {
                Utils::AddPointToLine(la.points, vp, index + 1);
                Utils::AddPointToLine(lb.points, vp, ins);
                RegistryShifts::Remap(reg, la, index + 1);
                RegistryShifts::Remap(reg, lb, ins);
                reg.Add(vp, PairSet{{Ref<CutLine>(lb), ins}, {Ref<CutLine>(la), index + 1}});
              });
}

std::vector<Vec3> CheckIntrasect(IntersectionRegistry& reg, CutLine& lb, Vec3 vb0, Vec3 vb1, int i0) {
  // The segments before the one that ends at vb0 (index i0). Counted from i0, not from the
  // line's length: crossings with other lines found earlier in this step sit between vb0
  // and vb1, and counting them would test vb0's own neighbour, which always "meets" it.
  int bound = i0 - 1;
  if (bound < 1) return {};
  return Walk(reg, lb, lb, vb0, vb1, i0, [&] { return bound; },
              [&](const Vec3& vp, int index, int ins) {
                // ins was found before the first insertion, which lies in front of it.
                Utils::AddPointToLine(lb.points, vp, index + 1);
                Utils::AddPointToLine(lb.points, vp, ins + 1);
                RegistryShifts::Remap(reg, lb, index + 1);
                RegistryShifts::Remap(reg, lb, ins + 1);
                reg.Add(vp, PairSet{{Ref<CutLine>(lb), index + 1}, {Ref<CutLine>(lb), ins + 1}});
                bound += 1;  // one point now lies in front of it
              });
}

Routine CheckIntersectCoroutine(IntersectionRegistry& reg, Ref<CutLine> laRef, Ref<CutLine> lbRef,
                                Vec3 vb0, Vec3 vb1, int i0) {
  CutLine* la = laRef.get();
  CutLine* lb = lbRef.get();
  if (la && lb && la->points.positionCount() >= 2) {
    int index = 0;
    do {
      Vec3 va0 = la->points.GetPosition(index), va1 = la->points.GetPosition(index + 1);
      Vec3 vp;
      if (!Utils::IsIntersecting(vb0, vb1, va0, va1, vp, true)) {
        index += 1;
        continue;
      }
      // The same piece search as CalculateIndex; the piece starts one in front of it.
      int ib1 = CalculateIndex(vp, *lb, i0);
      int ib0 = ib1 - 1;
      Debug::Log("Intersect ia0={0}, ia1={1}, ib0={2}, ib1={3}", index, index + 1, ib0, ib1);
      Debug::Log("Intersect va0={0}, va1={1}, vb0={2}, vb1={3}", va0, va1, vb0, vb1);
      Debug::Log("Intersect vp={0}", vp);
      if (reg.ContainsKey(vp)) {
        Utils::AddPointToLine(lb->points, vp, ib1);
        reg.AddPair(vp, {lbRef, ib1});
        index += 1;
        continue;
      }
      Utils::AddPointToLine(la->points, vp, index + 1);
      Utils::AddPointToLine(lb->points, vp, ib1);
      // Both shifts in one pass: a pair is moved once even when la and lb are one line.
      ObjectId ida = la->instanceId(), idb = lb->instanceId();
      int shiftA = index + 1;
      reg.ForEachMutable([&](const Vec3&, PairSet& s) {
        for (RegistryPair& p : s.items()) {
          if (p.line.id() == ida && p.index >= shiftA)
            ++p.index;
          else if (p.line.id() == idb && p.index >= ib1)
            ++p.index;
        }
      });
      reg.Add(vp, PairSet{{lbRef, ib1}, {laRef, index + 1}});
      index += 2;
    } while (index < la->points.positionCount() - 1);
  }
  co_await NextFrame{};
}

int CalculateIndex(const Vec3& vp, const CutLine& lb, int i0) {
  int n = lb.points.positionCount();
  for (int k = i0; k < n - 2; ++k) {
    Vec3 p = lb.points.GetPosition(k), q = lb.points.GetPosition(k + 1);
    Vec3 e = vp - p, f = q - vp;
    float m = std::sqrt(glm::dot(e, e) * glm::dot(f, f));
    if (m < 1e-15f) return k + 1;
    float c = std::clamp(glm::dot(e, f) / m, -1.0f, 1.0f);
    float angle = static_cast<float>(std::acos(static_cast<double>(c))) * 57.29578f;
    if (angle < 1.0f) return k + 1;
  }
  return n - 1;
}
}  // namespace Lines
