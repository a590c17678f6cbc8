#pragma once
#include "lines/intersection_registry.hpp"

namespace RegistryShifts {
/// Every pair (line, k >= insertIndex) becomes (line, k + 1), in place.
void Remap(IntersectionRegistry& reg, const CutLine& line, int insertIndex);
/// Every pair (line, k >= 1) becomes (line, k - 1); pairs (line, 0) are dropped, and keys
/// left without pairs go.
void Reduce(IntersectionRegistry& reg, const CutLine& line);
}  // namespace RegistryShifts
