#pragma once
// Loop tracing: the closed loops through a crossing point, walked along the logical lines
// and across the registered crossings.
#include "lines/intersection_registry.hpp"
#include "platform/math/vec.hpp"

#include <unordered_set>
#include <vector>

/// A closed polygon of at least three floor points.
using Loop = std::vector<Vec3>;

namespace Lines {
/// One search for the loops closed at `start`: walks may begin at several nodes and share
/// what they have visited, so a loop is recorded once however many nodes lie on `start`.
class LoopTracer {
 public:
  LoopTracer(const IntersectionRegistry& registry, const Vec3& start) : registry_(registry), start_(start) {}
  /// Walks from node (line, index), recording every loop that comes back next to the start.
  void Walk(LineRenderer& line, int index);
  const std::vector<Loop>& loops() const { return loops_; }
  std::vector<Loop> TakeLoops() { return std::move(loops_); }
  const std::unordered_set<RegistryPair, RegistryPairHash>& visited() const { return visited_; }
  /// The path walked so far; empty again once every walk has returned.
  const std::vector<Vec3>& trace() const { return trace_; }

 private:
  const IntersectionRegistry& registry_;
  Vec3 start_;
  std::unordered_set<RegistryPair, RegistryPairHash> visited_;
  std::vector<Vec3> trace_;
  std::vector<Loop> loops_;
};

/// The loops found by one walk from node (line, index) around `start`.
std::vector<Loop> TraceLoops(const IntersectionRegistry& registry, LineRenderer& line, int index, const Vec3& start);

/// The loops through crossing point `start` of `line`: a walk from each of the line's points
/// at `start` (only the first with `firstOnly`), sharing one visited set.
std::vector<Loop> TraceLoopsThrough(const IntersectionRegistry& registry, LineRenderer& line, const Vec3& start,
                                    bool firstOnly);
}  // namespace Lines
