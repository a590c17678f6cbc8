#pragma once
// Loop tracing: the closed loops through a crossing point, walked along the logical lines
// and across the registered crossings.
#include "lines/intersection_registry.hpp"
#include "lines/point_index.hpp"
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
  ~LoopTracer();
  LoopTracer(const LoopTracer&) = delete;
  LoopTracer& operator=(const LoopTracer&) = delete;
  /// Walks from node (line, index), recording every loop that comes back next to the start.
  void Walk(CutLine& line, int index);
  const std::vector<Loop>& loops() const { return loops_; }
  std::vector<Loop> TakeLoops() { return std::move(loops_); }
  /// Nodes visited so far.
  std::size_t visitedCount() const { return visitedCount_; }
  /// The path walked so far; empty again once every walk has returned.
  std::vector<Vec3> trace() const;

 private:
  // A line the walk has met, by a small number, with its nodes' visited marks.
  struct LineSlot {
    CutLine* line;
    const Vec3* points;  // its points, which hold still while the tracer lives
    const int* entries;  // its points' entries in the registry's point index
    std::size_t marks;   // where its nodes' marks start in marks_
    int count;           // its points
    bool nearStart;      // whether any of them may be the same point as the start
    // Its first and last node that is not plain (-1: none), found when first needed (-2).
    int firstCrossing = -2, lastCrossing = -2;
  };
  struct Node {
    int slot, index;
    bool operator==(const Node&) const = default;
  };
  // A node on the walk's path; `holds` while its point is the path's copy of that point.
  struct PathNode {
    int slot, index, entry;
    bool holds;
    bool crossing;  // not plain: the walk may leave its line here
  };
  // A run of path nodes each entered as the last next node of the one before: they leave
  // together, last first, once the run's last node has no next nodes left.
  struct Frame {
    std::uint32_t path;              // where the run starts in path_
    std::uint32_t begin, next, end;  // its last node's next nodes, in nexts_
  };
  /// Steps 1 to 4 of entering a node; with `tail`, onto the top frame's run.
  void Enter(const Node& node, bool tail);
  bool Plain(const LineSlot& slot, int slotNumber, int index) const;
  void EnterPlain(const LineSlot& slot, const Node& node, bool tail);
  bool SkipTail(LineSlot& slot, const Node& node);
  void Push(const PathNode& n, bool tail, std::uint32_t begin, std::uint32_t end);
  void Leave();
  int SlotOf(const Ref<CutLine>& line);
  /// Key number `key`'s pairs as nodes, in the registry's order (slot -1 for a line that is gone).
  std::pair<std::uint32_t, std::uint32_t> KeyNodes(int key);
  void Mark(const Node& n);
  void MarkFar(const Node& n);
  void RecordTrace(const Vec3* last);

  const IntersectionRegistry& registry_;
  const PointIndex& points_;
  Vec3 start_;
  std::vector<std::pair<ObjectId, int>> slotTable_;  // slot by line id, open addressing; -1 is empty
  std::vector<LineSlot> slots_;
  std::vector<ObjectId> slotIds_;
  // Not a character type, so that writing a mark does not make the compiler read every
  // other field again.
  enum class Seen : std::uint8_t { no, yes };
  std::vector<Seen> marks_;
  // Nodes past a line's end that a registry pair out of step with it names: counted as
  // visited once each, never entered.
  std::vector<Node> farMarks_;
  std::size_t visitedCount_ = 0;
  // Where each key's nodes lie in keyNodes_ (see PointIndex::Scratch), and, for each point
  // entry, which path node holds it (-1: the path does not hold it): the path is the points
  // of the path nodes that hold theirs, in order.
  PointIndex::Scratch& scratch_;
  std::vector<int>& held_;
  std::vector<Node> keyNodes_;
  std::vector<PathNode> path_;
  std::vector<Frame> stack_;
  std::vector<Node> nexts_;  // every frame's next nodes, each frame's after its parent's
  std::size_t traceSize_ = 0;
  std::vector<Loop> loops_;
};

/// The loops found by one walk from node (line, index) around `start`.
std::vector<Loop> TraceLoops(const IntersectionRegistry& registry, CutLine& line, int index, const Vec3& start);

/// The loops through crossing point `start` of `line`: a walk from each of the line's points
/// at `start` (only the first with `firstOnly`), sharing one visited set.
std::vector<Loop> TraceLoopsThrough(const IntersectionRegistry& registry, CutLine& line, const Vec3& start,
                                    bool firstOnly);

/// The points of `line` at `start` that TraceLoopsThrough walks from, each logged as it logs
/// them: for a crossing whose loops are not wanted, the log without the walk.
std::vector<int> TraceStarts(const CutLine& line, const Vec3& start, bool firstOnly);
}  // namespace Lines
