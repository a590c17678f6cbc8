// Loop tracing: a depth-first walk over the points of the logical lines that crosses onto
// every line through a registered crossing, recording the path whenever it comes back next
// to its start. The walk keeps its own stack so long lines cannot exhaust the call stack;
// the order of visiting, marking and recording is exactly that of the recursive form. The
// lines it meets get small numbers, so that visited marks and the path's membership test
// take constant time: a walk costs in proportion to the nodes it reaches. The ends of lines
// past their last crossing lead nowhere; they are marked without being walked.
#include "lines/trace_loop.hpp"

#include "platform/log/debug.hpp"
#include "platform/math/bit_cast.hpp"
#include "platform/scene/line_renderer.hpp"

#include <algorithm>
#include <bit>

namespace {
struct Frame {
  int slot, index;
  Vec3 point;
  std::uint64_t hash;
  std::size_t begin, next, end;  // the node's next nodes, in the walk's shared list
};

// Over the bits of the three floats, +0 and -0 alike (exact equality), mixed well enough
// for the low bits to index open-addressing tables.
std::uint64_t HashOf(const Vec3& p) {
  auto bits = [](float f) -> std::uint64_t { return f == 0.0f ? 0u : BitCast<std::uint32_t>(f); };
  std::uint64_t h = bits(p.x) * 0x9E3779B97F4A7C15ull ^ bits(p.y) * 0xC2B2AE3D27D4EB4Full ^ bits(p.z) * 0x165667B19E3779F9ull;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  return h;
}

std::uint64_t HashOfId(std::uint64_t id) {
  id ^= id >> 33;
  id *= 0xFF51AFD7ED558CCDull;
  id ^= id >> 33;
  return id;
}
}  // namespace

namespace Lines {
LoopTracer::LoopTracer(const IntersectionRegistry& registry, const Vec3& start) : start_(start) {
  // The registry's keys in a table of their own, their pairs already turned into nodes: the
  // walk asks at every point whether it is a crossing, and most are not.
  keys_.reserve(registry.size());
  keyNodes_.reserve(3 * registry.size());
  slots_.reserve(registry.size() + 1);
  slotIds_.reserve(registry.size() + 1);
  keyTable_.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * registry.size())), -1);
  const std::size_t mask = keyTable_.size() - 1;
  registry.ForEach([&](const Vec3& key, const PairSet& set) {
    std::size_t i = static_cast<std::size_t>(HashOf(key)) & mask;
    while (keyTable_[i] >= 0) i = (i + 1) & mask;  // keys are unique
    keyTable_[i] = static_cast<int>(keys_.size());
    const auto begin = static_cast<std::uint32_t>(keyNodes_.size());
    for (const RegistryPair& pair : set) {
      const int slot = SlotOf(pair.line);
      keyNodes_.push_back({slot, pair.index});
      if (slot < 0 || pair.index < 0) continue;
      LineSlot& s = slots_[static_cast<std::size_t>(slot)];
      s.firstPair = s.firstPair < 0 ? pair.index : std::min(s.firstPair, pair.index);
      s.lastPair = std::max(s.lastPair, pair.index);
    }
    keys_.push_back({key, begin, static_cast<std::uint32_t>(keyNodes_.size())});
  });
}

inline const LoopTracer::Key* LoopTracer::Crossing(const Vec3& p, std::uint64_t hash) const {
  const std::size_t mask = keyTable_.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(hash) & mask; keyTable_[i] >= 0; i = (i + 1) & mask) {
    const Key& k = keys_[static_cast<std::size_t>(keyTable_[i])];
    if (Vectors::Exact(k.point, p)) return &k;
  }
  return nullptr;
}

int LoopTracer::SlotOf(const Ref<LineRenderer>& line) {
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
  LineRenderer* l = line.get();
  const int count = l ? l->positionCount() : 0;
  slots_.push_back({l, l ? l->positions().data() : nullptr, marks_.size(), count});
  slotIds_.push_back(id);
  marks_.resize(marks_.size() + static_cast<std::size_t>(count), 0);
  return l ? slot : -1;
}

inline bool LoopTracer::Visited(const Node& n) const {
  const LineSlot& s = slots_[static_cast<std::size_t>(n.slot)];
  if (n.index < 0) return false;
  if (n.index < s.count) return marks_[s.marks + static_cast<std::size_t>(n.index)];
  return std::find(farMarks_.begin(), farMarks_.end(), n) != farMarks_.end();
}

inline void LoopTracer::Mark(const Node& n) {
  if (n.index < 0) return;
  const LineSlot& s = slots_[static_cast<std::size_t>(n.slot)];
  if (n.index >= s.count) return MarkFar(n);
  char& mark = marks_[s.marks + static_cast<std::size_t>(n.index)];
  visitedCount_ += mark == 0;
  mark = 1;
}

void LoopTracer::MarkFar(const Node& n) {
  if (std::find(farMarks_.begin(), farMarks_.end(), n) != farMarks_.end()) return;
  farMarks_.push_back(n);
  ++visitedCount_;
}

// The points of a line before its first crossing, or after its last, lead nowhere but back
// to that crossing: the walk would go down them to the line's end, mark them and record
// nothing, unless one of them is the start, a crossing after all, or a point the path holds
// (whose removal on the way back would change the path). Otherwise they are marked at once.
bool LoopTracer::SkipTail(const Node& n) {
  const LineSlot& s = slots_[static_cast<std::size_t>(n.slot)];
  if (s.firstPair < 0) return false;
  const Vec3* points = s.points;
  int from, to, joint;
  if (n.index == s.firstPair - 1) {
    from = 0, to = n.index, joint = s.firstPair;
  } else if (n.index == s.lastPair + 1) {
    from = n.index, to = s.count - 1, joint = s.lastPair;
  } else {
    return false;
  }
  if (joint >= s.count || !Visited({n.slot, joint}) || Vectors::SamePoint(points[joint], start_)) return false;
  char* marks = marks_.data() + s.marks;
  for (int k = from; k <= to; ++k)
    if (marks[k] || Vectors::SamePoint(points[k], start_)) return false;
  for (int k = from; k <= to; ++k) {
    const std::uint64_t h = HashOf(points[k]);
    if (Crossing(points[k], h) || TraceHolds(points[k], h)) return false;
  }
  std::fill(marks + from, marks + to + 1, char{1});
  visitedCount_ += static_cast<std::size_t>(to - from + 1);
  return true;
}

inline std::size_t LoopTracer::Probe(const Vec3& p, std::uint64_t hash) const {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const int at = table_[i];
    if (at < 0 || Vectors::Exact(traceNodes_[static_cast<std::size_t>(at)].point, p)) return i;
  }
}

void LoopTracer::GrowTable() {
  table_.assign(std::max<std::size_t>(64, 2 * table_.size()), -1);
  for (int i = traceHead_; i >= 0; i = traceNodes_[static_cast<std::size_t>(i)].next)
    table_[Probe(traceNodes_[static_cast<std::size_t>(i)].point, traceNodes_[static_cast<std::size_t>(i)].hash)] = i;
}

bool LoopTracer::TraceHolds(const Vec3& p, std::uint64_t hash) const { return !table_.empty() && table_[Probe(p, hash)] >= 0; }

void LoopTracer::TraceAppend(const Vec3& p, std::uint64_t hash) {
  if (4 * (traceSize_ + 1) > table_.size()) GrowTable();
  const std::size_t i = Probe(p, hash);
  if (table_[i] >= 0) return;
  int at;
  if (!traceFree_.empty()) {
    at = traceFree_.back();
    traceFree_.pop_back();
  } else {
    at = static_cast<int>(traceNodes_.size());
    traceNodes_.emplace_back();
  }
  traceNodes_[static_cast<std::size_t>(at)] = {p, hash, traceTail_, -1};
  if (traceTail_ >= 0)
    traceNodes_[static_cast<std::size_t>(traceTail_)].next = at;
  else
    traceHead_ = at;
  traceTail_ = at;
  table_[i] = at;
  ++traceSize_;
}

void LoopTracer::TraceRemove(const Vec3& p, std::uint64_t hash) {
  if (table_.empty()) return;
  std::size_t i = Probe(p, hash);
  const int at = table_[i];
  if (at < 0) return;
  // Take it out of the table, moving back later entries of its probe run into the gap.
  const std::size_t mask = table_.size() - 1;
  table_[i] = -1;
  for (std::size_t j = (i + 1) & mask; table_[j] >= 0; j = (j + 1) & mask) {
    const std::size_t home = traceNodes_[static_cast<std::size_t>(table_[j])].hash & mask;
    // The entry at j may fill the gap at i unless its home lies cyclically within (i, j].
    const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    table_[i] = table_[j];
    table_[j] = -1;
    i = j;
  }
  const TraceNode n = traceNodes_[static_cast<std::size_t>(at)];
  if (n.prev >= 0)
    traceNodes_[static_cast<std::size_t>(n.prev)].next = n.next;
  else
    traceHead_ = n.next;
  if (n.next >= 0)
    traceNodes_[static_cast<std::size_t>(n.next)].prev = n.prev;
  else
    traceTail_ = n.prev;
  traceFree_.push_back(at);
  --traceSize_;
}

std::vector<Vec3> LoopTracer::trace() const {
  std::vector<Vec3> out;
  out.reserve(traceSize_);
  for (int i = traceHead_; i >= 0; i = traceNodes_[static_cast<std::size_t>(i)].next)
    out.push_back(traceNodes_[static_cast<std::size_t>(i)].point);
  return out;
}

// Records the path as a loop, with `last` after it when given.
void LoopTracer::RecordTrace(const Vec3* last) {
  Loop loop;
  loop.reserve(traceSize_ + 1);
  for (int i = traceHead_; i >= 0; i = traceNodes_[static_cast<std::size_t>(i)].next)
    loop.push_back(traceNodes_[static_cast<std::size_t>(i)].point);
  if (last) loop.push_back(*last);
  loops_.push_back(std::move(loop));
}

void LoopTracer::Walk(LineRenderer& lr, int index) {
  std::vector<Frame> stack;
  std::vector<Node> nexts;  // every frame's next nodes, each frame's after its parent's
  stack.reserve(1024);
  nexts.reserve(2048);

  // Enter one node: close a loop, or mark it and gather where the walk can go next.
  auto enter = [&](const Node& node) {
    if (node.slot < 0) return;
    const LineSlot& slot = slots_[static_cast<std::size_t>(node.slot)];
    const Vec3* points = slot.points;
    if (node.index < 0 || node.index >= slot.count) return;
    const Vec3 p = points[node.index];
    if (Vectors::SamePoint(p, start_) && traceSize_ >= 3) {
      RecordTrace(nullptr);
      return;
    }
    if ((node.index == slot.firstPair - 1 || node.index == slot.lastPair + 1) && SkipTail(node)) return;
    Mark(node);
    const std::uint64_t hash = HashOf(p);
    const std::size_t first = nexts.size();
    auto look = [&](const Node& n, const Vec3* on) {
      if (Visited(n)) {
        // Back next to the start: the loop closes through this node's point, so it holds
        // it (without it the cut would shortcut the last corner).
        if (Vectors::SamePoint(on[n.index], start_) && !TraceHolds(p, hash) && traceSize_ >= 2)
          RecordTrace(&p);
        return;
      }
      if (std::find(nexts.begin() + static_cast<std::ptrdiff_t>(first), nexts.end(), n) == nexts.end())
        nexts.push_back(n);
    };
    if (const Key* key = Crossing(p, hash))
      for (std::uint32_t k = key->begin; k < key->end; ++k) {
        const Node pair = keyNodes_[k];
        const int slot = pair.slot;
        if (slot < 0) continue;
        Mark(pair);
        const LineSlot& with = slots_[static_cast<std::size_t>(slot)];
        if (pair.index + 1 < with.count) look({slot, pair.index + 1}, with.points);
        if (pair.index - 1 >= 0 && pair.index - 1 < with.count) look({slot, pair.index - 1}, with.points);
      }
    if (node.index + 1 < slot.count) look({node.slot, node.index + 1}, points);
    if (node.index - 1 >= 0) look({node.slot, node.index - 1}, points);
    TraceAppend(p, hash);
    stack.push_back({node.slot, node.index, p, hash, first, first, nexts.size()});
  };

  enter({SlotOf(Ref<LineRenderer>(lr)), index});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.end) {
      const Node n = nexts[top.next++];
      enter(n);  // may push; `top` is not used after this
      continue;
    }
    // Leave the node.
    TraceRemove(top.point, top.hash);
    nexts.resize(top.begin);
    stack.pop_back();
  }
}

std::vector<Loop> TraceLoops(const IntersectionRegistry& registry, LineRenderer& line, int index, const Vec3& start) {
  LoopTracer tracer(registry, start);
  tracer.Walk(line, index);
  return tracer.TakeLoops();
}

std::vector<int> TraceStarts(const LineRenderer& line, const Vec3& start, bool firstOnly) {
  std::vector<int> starts;
  for (int index = 0; index < line.positionCount(); ++index) {
    if (!Vectors::SamePoint(line.GetPosition(index), start)) continue;
    Debug::Log("Tracing from index={0}, p={1}", index, start);
    starts.push_back(index);
    if (firstOnly) break;
  }
  return starts;
}

std::vector<Loop> TraceLoopsThrough(const IntersectionRegistry& registry, LineRenderer& line, const Vec3& start,
                                    bool firstOnly) {
  LoopTracer tracer(registry, start);
  for (int index : TraceStarts(line, start, firstOnly)) tracer.Walk(line, index);
  return tracer.TakeLoops();
}
}  // namespace Lines
