#pragma once
// Loop tracing: the closed loops through a crossing point, walked along the logical lines
// and across the registered crossings.
#include "lines/intersection_registry.hpp"
#include "platform/math/vec.hpp"

#include <cstdint>
#include <utility>
#include <vector>

/// A closed polygon of at least three floor points.
using Loop = std::vector<Vec3>;

namespace Lines {
/// One search for the loops closed at `start`: walks may begin at several nodes and share
/// what they have visited, so a loop is recorded once however many nodes lie on `start`.
/// The lines and the registry must not change from its construction until its last walk.
class LoopTracer {
 public:
  LoopTracer(const IntersectionRegistry& registry, const Vec3& start);
  /// Walks from node (line, index), recording every loop that comes back next to the start.
  void Walk(LineRenderer& line, int index);
  const std::vector<Loop>& loops() const { return loops_; }
  std::vector<Loop> TakeLoops() { return std::move(loops_); }
  /// Nodes visited so far.
  std::size_t visitedCount() const { return visitedCount_; }
  /// The path walked so far; empty again once every walk has returned.
  std::vector<Vec3> trace() const;

 private:
  // A line the walk has met, by a small number, with its nodes' visited marks.
  struct LineSlot {
    LineRenderer* line;
    const Vec3* points;  // its points, which hold still while the tracer lives
    std::size_t marks;  // where its nodes' marks start in marks_
    int count;          // its points
    int firstPair = -1, lastPair = -1;  // the smallest and largest index the registry names
  };
  struct Node {
    int slot, index;
    bool operator==(const Node&) const = default;
  };
  // A registry key with its pairs as nodes (slot -1 for a line that is gone), in the
  // registry's order.
  struct Key {
    Vec3 point;
    std::uint32_t begin, end;
  };
  /// The registry key at `p`, or nullptr when it is no crossing.
  const Key* Crossing(const Vec3& p, std::uint64_t hash) const;
  int SlotOf(const Ref<LineRenderer>& line);
  bool Visited(const Node& n) const;
  void Mark(const Node& n);
  void MarkFar(const Node& n);
  bool SkipTail(const Node& n);

  // The path: points in walk order, each held once, as a list so that the walk can also take
  // a point out of its middle (a node whose point an earlier node of the path holds).
  struct TraceNode {
    Vec3 point;
    std::uint64_t hash = 0;
    int prev = -1, next = -1;
  };
  // Each takes the point with its hash, worked out once per node.
  bool TraceHolds(const Vec3& p, std::uint64_t hash) const;
  void TraceAppend(const Vec3& p, std::uint64_t hash);
  void TraceRemove(const Vec3& p, std::uint64_t hash);
  void RecordTrace(const Vec3* last);
  // Open addressing over the points' bits: where each point of the path sits in traceNodes_.
  std::size_t Probe(const Vec3& p, std::uint64_t hash) const;
  void GrowTable();

  Vec3 start_;
  std::vector<Key> keys_;
  std::vector<Node> keyNodes_;
  std::vector<int> keyTable_;  // keys_ index by the point's hash, open addressing; -1 is empty
  std::vector<std::pair<ObjectId, int>> slotTable_;  // slot by line id, open addressing; -1 is empty
  std::vector<LineSlot> slots_;
  std::vector<ObjectId> slotIds_;
  std::vector<char> marks_;
  std::vector<Node> farMarks_;  // marks past a line's end (a registry pair out of step with it)
  std::size_t visitedCount_ = 0;
  std::vector<TraceNode> traceNodes_;
  std::vector<int> traceFree_;
  int traceHead_ = -1, traceTail_ = -1;
  std::size_t traceSize_ = 0;
  std::vector<int> table_;  // traceNodes_ index, or -1
  std::vector<Loop> loops_;
};

/// The loops found by one walk from node (line, index) around `start`.
std::vector<Loop> TraceLoops(const IntersectionRegistry& registry, LineRenderer& line, int index, const Vec3& start);

/// The loops through crossing point `start` of `line`: a walk from each of the line's points
/// at `start` (only the first with `firstOnly`), sharing one visited set.
std::vector<Loop> TraceLoopsThrough(const IntersectionRegistry& registry, LineRenderer& line, const Vec3& start,
                                    bool firstOnly);

/// The points of `line` at `start` that TraceLoopsThrough walks from, each logged as it logs
/// them: for a crossing whose loops are not wanted, the log without the walk.
std::vector<int> TraceStarts(const LineRenderer& line, const Vec3& start, bool firstOnly);
}  // namespace Lines
