// Loop tracing: a depth-first walk over the points of the logical lines that crosses onto
// every line through a registered crossing, recording the path whenever it comes back next
// to its start. The walk keeps its own stack so long lines cannot exhaust the call stack;
// the order of visiting, marking and recording is exactly that of the recursive form. The
// lines it meets get small numbers and their points the registry's point entries, so that
// visited marks, crossings and the path's membership test are array lookups: a walk costs in
// proportion to the nodes it reaches, and hashes nothing.
#include "lines/trace_loop.hpp"

#include "platform/log/check.hpp"
#include "platform/log/debug.hpp"
#include "lines/cut_line.hpp"

#include <algorithm>
#include <tuple>

namespace {
std::uint64_t HashOfId(std::uint64_t id) {
  id ^= id >> 33;
  id *= 0xFF51AFD7ED558CCDull;
  id ^= id >> 33;
  return id;
}
}  // namespace

namespace Lines {
LoopTracer::LoopTracer(const IntersectionRegistry& registry, const Vec3& start)
    : registry_(registry),
      points_(registry.points()),
      start_(start),
      scratch_(registry.walkScratch()),
      held_(scratch_.held) {
  registry.SweepPoints();
  if (++scratch_.stamp == 0) {
    std::fill(scratch_.keyStamp.begin(), scratch_.keyStamp.end(), 0u);
    scratch_.stamp = 1;
  }
  if (scratch_.keyStamp.size() < registry.keyCount()) {
    scratch_.keyStamp.resize(registry.keyCount(), 0u);
    scratch_.keyBegin.resize(registry.keyCount());
    scratch_.keyEnd.resize(registry.keyCount());
  }
  if (held_.size() < points_.size()) held_.resize(points_.size(), -1);
  slots_.reserve(64);
  slotIds_.reserve(64);
  marks_.reserve(4096);
  slotTable_.assign(256, {0, -1});
}

// A walk cut short (it only can by running out of memory) must not leave its path held.
LoopTracer::~LoopTracer() {
  for (const PathNode& n : path_) held_[static_cast<std::size_t>(n.entry)] = -1;
}

std::pair<std::uint32_t, std::uint32_t> LoopTracer::KeyNodes(int key) {
  const auto k = static_cast<std::size_t>(key);
  if (scratch_.keyStamp[k] != scratch_.stamp) {
    scratch_.keyBegin[k] = static_cast<std::uint32_t>(keyNodes_.size());
    for (const RegistryPair& pair : registry_.SetAt(key)) keyNodes_.push_back({SlotOf(pair.line), pair.index});
    scratch_.keyStamp[k] = scratch_.stamp;
    scratch_.keyEnd[k] = static_cast<std::uint32_t>(keyNodes_.size());
  }
  return {scratch_.keyBegin[k], scratch_.keyEnd[k]};
}

int LoopTracer::SlotOf(const Ref<CutLine>& line) {
  if (2 * (slots_.size() + 1) > slotTable_.size()) {
    slotTable_.assign(std::max<std::size_t>(64, 2 * slotTable_.size()), {0, -1});
    const std::size_t mask = slotTable_.size() - 1;
    // Grown: every slot goes back in by its line's id.
    for (std::size_t s = 0; s < slotIds_.size(); ++s) {
      std::size_t i = static_cast<std::size_t>(HashOfId(slotIds_[s])) & mask;
      while (slotTable_[i].second >= 0) i = (i + 1) & mask;
      slotTable_[i] = {slotIds_[s], static_cast<int>(s)};
    }
  }
  const ObjectId id = line.id();
  const std::size_t mask = slotTable_.size() - 1;
  std::size_t i = static_cast<std::size_t>(HashOfId(id)) & mask;
  for (; slotTable_[i].second >= 0; i = (i + 1) & mask)
    if (slotTable_[i].first == id) {
      const int slot = slotTable_[i].second;
      return slots_[static_cast<std::size_t>(slot)].line ? slot : -1;
    }
  const int slot = static_cast<int>(slots_.size());
  slotTable_[i] = {id, slot};
  CutLine* l = line.get();
  const int count = l ? l->points.positionCount() : 0;
  const int* entries = l ? registry_.PointEntries(*l) : nullptr;
  if (held_.size() < points_.size()) held_.resize(points_.size(), -1);
  const Vec3* points = l ? l->points.positions().data() : nullptr;
  // Only a line whose box reaches the start can hold it.
  bool nearStart = false;
  if (l) {
    const float near = 2e-5f;
    const LinePoints::Box& box = l->points.bounds();
    nearStart = start_.x >= box.lo.x - near && start_.x <= box.hi.x + near && start_.y >= box.lo.y - near &&
                start_.y <= box.hi.y + near && start_.z >= box.lo.z - near && start_.z <= box.hi.z + near;
  }
  if (nearStart) {
    nearStart = false;
    for (int k = 0; k < count; ++k) nearStart |= Vectors::SamePoint(points[k], start_);
  }
  slots_.push_back({l, points, entries, marks_.size(), count, nearStart});
  slotIds_.push_back(id);
  marks_.resize(marks_.size() + static_cast<std::size_t>(count), Seen::no);
  return l ? slot : -1;
}

inline void LoopTracer::Mark(const Node& n) {
  if (n.index < 0) return;
  POGOSAW_ASSERT(n.slot >= 0 && static_cast<std::size_t>(n.slot) < slots_.size(), "a node of a line the walk has not met");
  const LineSlot& s = slots_[static_cast<std::size_t>(n.slot)];
  if (n.index >= s.count) return MarkFar(n);
  Seen& mark = marks_[s.marks + static_cast<std::size_t>(n.index)];
  visitedCount_ += mark == Seen::no;
  mark = Seen::yes;
}

void LoopTracer::MarkFar(const Node& n) {
  if (std::find(farMarks_.begin(), farMarks_.end(), n) != farMarks_.end()) return;
  farMarks_.push_back(n);
  ++visitedCount_;
}

std::vector<Vec3> LoopTracer::trace() const {
  std::vector<Vec3> out;
  out.reserve(traceSize_);
  for (const PathNode& n : path_)
    if (n.holds) out.push_back(slots_[static_cast<std::size_t>(n.slot)].points[n.index]);
  return out;
}

// Records the path as a loop, with `last` after it when given.
void LoopTracer::RecordTrace(const Vec3* last) {
  Loop loop = trace();
  if (last) loop.push_back(*last);
  loops_.push_back(std::move(loop));
}

// A node that is no crossing, or a crossing only with itself (a key whose one pair it is):
// entering it leads only to its neighbours on its line.
inline bool LoopTracer::Plain(const LineSlot& slot, int slotNumber, int index) const {
  const int key = points_.KeyAt(slot.entries[index]);
  return key < 0 || registry_.OnlyPairAt(key, slotIds_[static_cast<std::size_t>(slotNumber)], index);
}

// The plain nodes of a line before its first crossing, or after its last, lead nowhere but
// back to that crossing: the walk would go down them to the line's end, mark them and record
// nothing, unless one of them is the start or the path holds its point (whose removal on the
// way back would change the path), or the walk has been there. Otherwise they are marked at once.
bool LoopTracer::SkipTail(LineSlot& slot, const Node& node) {
  const int slotNumber = node.slot, i = node.index;
  if (slot.firstCrossing == -2) {
    int first = 0, last = slot.count - 1;
    while (first < slot.count && Plain(slot, slotNumber, first)) ++first;
    while (last > first && Plain(slot, slotNumber, last)) --last;
    slot.firstCrossing = first < slot.count ? first : -1;
    slot.lastCrossing = first < slot.count ? last : -1;
  }
  if (slot.firstCrossing < 0) return false;
  int from, to, joint;
  if (i == slot.firstCrossing - 1) {
    from = 0, to = i, joint = slot.firstCrossing;
  } else if (i == slot.lastCrossing + 1) {
    from = i, to = slot.count - 1, joint = slot.lastCrossing;
  } else {
    return false;
  }
  Seen* marks = marks_.data() + slot.marks;
  if (marks[joint] == Seen::no || (slot.nearStart && Vectors::SamePoint(slot.points[joint], start_))) return false;
  const int* entries = slot.entries;
  const int* held = held_.data();
  for (int k = from; k <= to; ++k)
    if (marks[k] == Seen::yes || held[entries[k]] >= 0) return false;
  if (slot.nearStart)
    for (int k = from; k <= to; ++k)
      if (Vectors::SamePoint(slot.points[k], start_)) return false;
  std::fill(marks + from, marks + to + 1, Seen::yes);
  visitedCount_ += static_cast<std::size_t>(to - from + 1);
  return true;
}

// Puts an entered node on the path (holding its point unless an earlier node does), with
// its next nodes nexts_[begin, end): on the top frame's run with `tail`, else as a new frame.
inline void LoopTracer::Push(const PathNode& n, bool tail, std::uint32_t begin, std::uint32_t end) {
  if (n.holds) {
    held_[static_cast<std::size_t>(n.entry)] = static_cast<int>(path_.size());
    ++traceSize_;
  }
  path_.push_back(n);
  if (tail) {
    Frame& top = stack_.back();
    top.begin = top.next = begin;
    top.end = end;
  } else {
    stack_.push_back({static_cast<std::uint32_t>(path_.size() - 1), begin, begin, end});
  }
}

// A plain node on a line away from the start: it neither closes a loop nor sees the start,
// and its next nodes are its unvisited neighbours.
void LoopTracer::EnterPlain(const LineSlot& slot, const Node& node, bool tail) {
  Seen* marks = marks_.data() + slot.marks;
  // Down the line while each node's one next node is its plain neighbour: each is entered
  // as the last next node of the one before, so it joins the same run.
  for (int i = node.index;;) {
    visitedCount_ += marks[i] == Seen::no;
    marks[i] = Seen::yes;
    const int entry = slot.entries[i];
    const bool held = held_[static_cast<std::size_t>(entry)] >= 0;
    if (tail) nexts_.resize(stack_.back().begin);
    const auto b = static_cast<std::uint32_t>(nexts_.size());
    if (i + 1 < slot.count && marks[i + 1] == Seen::no) nexts_.push_back({node.slot, i + 1});
    if (i - 1 >= 0 && marks[i - 1] == Seen::no) nexts_.push_back({node.slot, i - 1});
    const auto e = static_cast<std::uint32_t>(nexts_.size());
    Push({node.slot, i, entry, !held, false}, tail, b, e);
    if (e - b != 1) return;
    const int next = nexts_[b].index;
    if (points_.KeyAt(slot.entries[next]) >= 0) return;
    ++stack_.back().next;
    i = next;
    tail = true;
  }
}

// Enters one node: closes a loop, or marks it and gathers where the walk can go next.
void LoopTracer::Enter(const Node& node, bool tail) {
  if (node.slot < 0) return;
  POGOSAW_ASSERT(static_cast<std::size_t>(node.slot) < slots_.size(), "a node of a line the walk has not met");
  bool plain;
  {
    LineSlot& slot = slots_[static_cast<std::size_t>(node.slot)];
    if (node.index < 0 || node.index >= slot.count) return;
    plain = Plain(slot, node.slot, node.index);
    if (plain && !slot.nearStart) {
      // Entered again: every neighbour was reached the first time, so only a path that
      // holds its point has anything to lose (on the way back) by entering it once more.
      if (marks_[slot.marks + static_cast<std::size_t>(node.index)] == Seen::yes &&
          held_[static_cast<std::size_t>(slot.entries[node.index])] < 0)
        return;
      // Only a node entered from a crossing can begin a line's end.
      if (!path_.empty() && path_.back().crossing && SkipTail(slot, node)) return;
      return EnterPlain(slot, node, tail);
    }
    if (plain && !path_.empty() && path_.back().crossing && SkipTail(slot, node)) return;
  }
  // A copy: meeting a crossing's lines may add slots.
  const LineSlot slot = slots_[static_cast<std::size_t>(node.slot)];
  const Vec3& p = slot.points[node.index];
  if (Vectors::SamePoint(p, start_) && traceSize_ >= 3) {
    RecordTrace(nullptr);
    return;
  }
  const int entry = slot.entries[node.index];
  const int key = points_.KeyAt(entry);
  // The crossing's lines first: meeting them may add slots, and with them marks.
  std::uint32_t begin = 0, end = 0;
  if (key >= 0) std::tie(begin, end) = KeyNodes(key);
  Mark(node);
  // Held by an earlier node of the path: a point equal to this one.
  const bool held = held_[static_cast<std::size_t>(entry)] >= 0;
  // The last next node of the top frame: the frame's next nodes are all taken, so this
  // node's take their place.
  if (tail) nexts_.resize(stack_.back().begin);
  const std::size_t first = nexts_.size();
  const Seen* marks = marks_.data();
  // Looks at neighbour `index` (within its line) of a node of line `with`.
  auto look = [&](int withSlot, const LineSlot& with, int index) {
    if (marks[with.marks + static_cast<std::size_t>(index)] == Seen::yes) {
      // Back next to the start: the loop closes through this node's point, so it holds
      // it (without it the cut would shortcut the last corner).
      if (with.nearStart && Vectors::SamePoint(with.points[index], start_) && !held && traceSize_ >= 2)
        RecordTrace(&p);
      return;
    }
    const Node n{withSlot, index};
    for (std::size_t k = first; k < nexts_.size(); ++k)
      if (nexts_[k] == n) return;
    nexts_.push_back(n);
  };
  for (std::uint32_t k = begin; k < end; ++k) {
    const Node pair = keyNodes_[k];
    if (pair.slot < 0) continue;
    Mark(pair);
    const LineSlot& with = slots_[static_cast<std::size_t>(pair.slot)];
    if (pair.index + 1 < with.count && pair.index + 1 >= 0) look(pair.slot, with, pair.index + 1);
    if (pair.index - 1 >= 0 && pair.index - 1 < with.count) look(pair.slot, with, pair.index - 1);
  }
  if (node.index + 1 < slot.count) look(node.slot, slot, node.index + 1);
  if (node.index - 1 >= 0) look(node.slot, slot, node.index - 1);
  Push({node.slot, node.index, entry, !held, !plain}, tail, static_cast<std::uint32_t>(first),
       static_cast<std::uint32_t>(nexts_.size()));
}

// Leaves the top frame's run, last node first: each gives up the path's copy of its point,
// even when an earlier node holds it (the copy then goes while that node is still on the path).
void LoopTracer::Leave() {
  const Frame top = stack_.back();
  for (std::size_t k = path_.size(); k-- > top.path;) {
    int& holder = held_[static_cast<std::size_t>(path_[k].entry)];
    if (holder < 0) continue;
    path_[static_cast<std::size_t>(holder)].holds = false;
    holder = -1;
    --traceSize_;
  }
  path_.resize(top.path);
  nexts_.resize(top.begin);
  stack_.pop_back();
}

void LoopTracer::Walk(CutLine& lr, int index) {
  path_.reserve(1024);
  stack_.reserve(256);
  nexts_.reserve(1024);
  Enter({SlotOf(Ref<CutLine>(lr)), index}, false);
  while (!stack_.empty()) {
    Frame& top = stack_.back();
    if (top.next == top.end) {
      Leave();
      continue;
    }
    const Node n = nexts_[top.next++];
    Enter(n, top.next == top.end);  // may push; `top` is not used after this
  }
}

std::vector<Loop> TraceLoops(const IntersectionRegistry& registry, CutLine& line, int index, const Vec3& start) {
  LoopTracer tracer(registry, start);
  tracer.Walk(line, index);
  return tracer.TakeLoops();
}

std::vector<int> TraceStarts(const CutLine& line, const Vec3& start, bool firstOnly) {
  std::vector<int> starts;
  for (int index = 0; index < line.points.positionCount(); ++index) {
    if (!Vectors::SamePoint(line.points.GetPosition(index), start)) continue;
    Debug::Log("Tracing from index={0}, p={1}", index, start);
    starts.push_back(index);
    if (firstOnly) break;
  }
  return starts;
}

std::vector<Loop> TraceLoopsThrough(const IntersectionRegistry& registry, CutLine& line, const Vec3& start,
                                    bool firstOnly) {
  LoopTracer tracer(registry, start);
  for (int index : TraceStarts(line, start, firstOnly)) tracer.Walk(line, index);
  return tracer.TakeLoops();
}
}  // namespace Lines
