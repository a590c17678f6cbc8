// Loop tracing: a depth-first walk over the points of the logical lines that crosses onto
// every line through a registered crossing, recording the path whenever it comes back next
// to its start. The walk keeps its own stack so long lines cannot exhaust the call stack;
// the order of visiting, marking and recording is exactly that of the recursive form.
#include "lines/trace_loop.hpp"

#include "platform/log/debug.hpp"
#include "platform/scene/line_renderer.hpp"

#include <algorithm>

namespace {
struct Frame {
  RegistryPair node;
  Vec3 point;
  std::vector<RegistryPair> nexts;
  std::size_t next = 0;
};

bool Holds(const std::vector<Vec3>& trace, const Vec3& p) {
  return std::any_of(trace.begin(), trace.end(), [&](const Vec3& q) { return Vectors::Exact(q, p); });
}
}  // namespace

namespace Lines {
void LoopTracer::Walk(LineRenderer& lr, int index) {
  std::vector<Frame> stack;

  // Enter one node: close a loop, or mark it and gather where the walk can go next.
  // Returns false when the node closed a loop on entry.
  auto enter = [&](const RegistryPair& node) -> bool {
    LineRenderer* l = node.line.get();
    if (!l || node.index < 0 || node.index >= l->positionCount()) return false;
    Vec3 p = l->GetPosition(node.index);
    if (Vectors::SamePoint(p, start_) && trace_.size() >= 3) {
      loops_.push_back(trace_);
      return false;
    }
    visited_.insert(node);
    Frame f{node, p, {}, 0};
    auto look = [&](const RegistryPair& n) {
      if (visited_.count(n)) {
        // Back next to the start: the loop closes through this node's point, so it holds
        // it (without it the cut would shortcut the last corner).
        if (Vectors::SamePoint(n.line->GetPosition(n.index), start_) && !Holds(trace_, p) && trace_.size() >= 2) {
          loops_.push_back(trace_);
          loops_.back().push_back(p);
        }
        return;
      }
      if (std::find(f.nexts.begin(), f.nexts.end(), n) == f.nexts.end()) f.nexts.push_back(n);
    };
    if (const PairSet* set = registry_.Find(p))
      for (const RegistryPair& pair : *set) {
        LineRenderer* pl = pair.line.get();
        if (!pl) continue;
        visited_.insert(pair);
        if (pair.index + 1 < pl->positionCount()) look({pair.line, pair.index + 1});
        if (pair.index - 1 >= 0) look({pair.line, pair.index - 1});
      }
    if (node.index + 1 < l->positionCount()) look({node.line, node.index + 1});
    if (node.index - 1 >= 0) look({node.line, node.index - 1});
    if (!Holds(trace_, p)) trace_.push_back(p);
    stack.push_back(std::move(f));
    return true;
  };

  enter({Ref<LineRenderer>(lr), index});
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next < top.nexts.size()) {
      RegistryPair n = top.nexts[top.next++];
      enter(n);  // may push; `top` is not used after this
      continue;
    }
    // Leave the node.
    Vec3 p = top.point;
    auto it = std::find_if(trace_.begin(), trace_.end(), [&](const Vec3& q) { return Vectors::Exact(q, p); });
    if (it != trace_.end()) trace_.erase(it);
    stack.pop_back();
  }
}

std::vector<Loop> TraceLoops(const IntersectionRegistry& registry, LineRenderer& line, int index, const Vec3& start) {
  LoopTracer tracer(registry, start);
  tracer.Walk(line, index);
  return tracer.TakeLoops();
}

std::vector<Loop> TraceLoopsThrough(const IntersectionRegistry& registry, LineRenderer& line, const Vec3& start,
                                    bool firstOnly) {
  LoopTracer tracer(registry, start);
  for (int index = 0; index < line.positionCount(); ++index) {
    if (!Vectors::SamePoint(line.GetPosition(index), start)) continue;
    Debug::Log("Tracing from index={0}, p={1}", index, start);
    tracer.Walk(line, index);
    if (firstOnly) break;
  }
  return tracer.TakeLoops();
}
}  // namespace Lines
