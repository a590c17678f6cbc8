// Loop tracing: a depth-first walk over the points of the logical lines that crosses onto
// every line through a registered crossing, recording the path whenever it comes back next
// to its start. The walk keeps its own stack so long lines cannot exhaust the call stack;
// the order of visiting, marking and recording is exactly that of the recursive form.
#include "characters/control_move.hpp"
#include "match/manager.hpp"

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

void ControlMove::TraceLoop(LineRenderer& lr, int index) {
  const IntersectionRegistry* reg = Registry();
  std::vector<Frame> stack;

  // Steps 1 to 4 for one node; returns false when the node closed a loop on entry.
  auto enter = [&](const RegistryPair& node) -> bool {
    LineRenderer* l = node.line.get();
    if (!l || node.index < 0 || node.index >= l->positionCount()) return false;
    Vec3 p = l->GetPosition(node.index);
    if (Vectors::SamePoint(p, start) && trace.size() >= 3) {
      loops.push_back(trace);
      return false;
    }
    visited.insert(node);
    Frame f{node, p, {}, 0};
    auto look = [&](const RegistryPair& n) {
      if (visited.count(n)) {
        if (trace.size() >= 3 && Vectors::SamePoint(n.line->GetPosition(n.index), start)) loops.push_back(trace);
        return;
      }
      if (std::find(f.nexts.begin(), f.nexts.end(), n) == f.nexts.end()) f.nexts.push_back(n);
    };
    if (reg)
      if (const PairSet* set = reg->Find(p))
        for (const RegistryPair& pair : *set) {
          LineRenderer* pl = pair.line.get();
          if (!pl) continue;
          visited.insert(pair);
          if (pair.index + 1 < pl->positionCount()) look({pair.line, pair.index + 1});
          if (pair.index - 1 >= 0) look({pair.line, pair.index - 1});
        }
    if (node.index + 1 < l->positionCount()) look({node.line, node.index + 1});
    if (node.index - 1 >= 0) look({node.line, node.index - 1});
    if (!Holds(trace, p)) trace.push_back(p);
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
    // Step 6: leave the node.
    Vec3 p = top.point;
    auto it = std::find_if(trace.begin(), trace.end(), [&](const Vec3& q) { return Vectors::Exact(q, p); });
    if (it != trace.end()) trace.erase(it);
    stack.pop_back();
  }
}
