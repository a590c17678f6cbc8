#pragma once
// Crossing detection: the newest segment of a character's logical line against every
// segment of a line, with each crossing inserted into both lines and registered.
#include "lines/intersection_registry.hpp"
#include "platform/math/vec.hpp"
#include "lines/cut_line.hpp"
#include "platform/time/routine.hpp"

#include <vector>

namespace Lines {
/// Crossings of the newest segment vb0->vb1 (starting at index i0 of lb) with line la,
/// inserted into both lines and registered in `registry`. Returns the crossing points.
std::vector<Vec3> CheckIntersect(IntersectionRegistry& registry, CutLine& la, CutLine& lb, Vec3 vb0,
                                 Vec3 vb1, int i0);
/// Crossings of the newest segment with the rest of its own line lb: the segments before
/// the one ending at vb0 (index i0), however many points this step has inserted after it.
std::vector<Vec3> CheckIntrasect(IntersectionRegistry& registry, CutLine& lb, Vec3 vb0, Vec3 vb1, int i0);
/// The walk-and-log variant of CheckIntersect; collects nothing. Its work is done before
/// its first wait, so `registry` need only live until the routine first suspends.
Routine CheckIntersectCoroutine(IntersectionRegistry& registry, Ref<CutLine> la, Ref<CutLine> lb, Vec3 vb0,
                                Vec3 vb1, int i0);
/// Where a crossing point on the newest segment goes in lb.
int CalculateIndex(const Vec3& vp, const CutLine& lb, int i0);
}  // namespace Lines
