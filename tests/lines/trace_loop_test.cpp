// The loop walk against the plain form of it, on tangles of lines whose every crossing is
// registered: the loops found, and their order and the order of their points, must agree.
#include "lines/intersection_detection.hpp"
#include "lines/registry_shifts.hpp"
#include "lines/trace_loop.hpp"
#include "lines_fixture.hpp"
#include "platform/math/random.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The walk as written plainly: recursive, the path a list searched point by point.
struct PlainWalk {
  const IntersectionRegistry& registry;
  Vec3 start;
  std::unordered_set<RegistryPair, RegistryPairHash> visited;
  std::vector<Vec3> trace;
  std::vector<Loop> loops;

  bool Holds(const Vec3& p) const {
    return std::any_of(trace.begin(), trace.end(), [&](const Vec3& q) { return Vectors::Exact(q, p); });
  }

  void Walk(const RegistryPair& node) {
    CutLine* l = node.line.get();
    if (!l || node.index < 0 || node.index >= l->points.positionCount()) return;
    const Vec3 p = l->points.GetPosition(node.index);
    if (Vectors::SamePoint(p, start) && trace.size() >= 3) {
      loops.push_back(trace);
      return;
    }
    visited.insert(node);
    std::vector<RegistryPair> nexts;
    auto look = [&](const RegistryPair& n) {
      if (visited.count(n)) {
        if (Vectors::SamePoint(n.line->points.GetPosition(n.index), start) && !Holds(p) && trace.size() >= 2) {
          loops.push_back(trace);
          loops.back().push_back(p);
        }
        return;
      }
      if (std::find(nexts.begin(), nexts.end(), n) == nexts.end()) nexts.push_back(n);
    };
    if (const PairSet* set = registry.Find(p))
      for (const RegistryPair& pair : *set) {
        CutLine* pl = pair.line.get();
        if (!pl) continue;
        visited.insert(pair);
        if (pair.index + 1 < pl->points.positionCount()) look({pair.line, pair.index + 1});
        if (pair.index - 1 >= 0) look({pair.line, pair.index - 1});
      }
    if (node.index + 1 < l->points.positionCount()) look({node.line, node.index + 1});
    if (node.index - 1 >= 0) look({node.line, node.index - 1});
    if (!Holds(p)) trace.push_back(p);
    for (const RegistryPair& n : nexts) Walk(n);
    auto it = std::find_if(trace.begin(), trace.end(), [&](const Vec3& q) { return Vectors::Exact(q, p); });
    if (it != trace.end()) trace.erase(it);
  }

  std::vector<Loop> Through(CutLine& line, bool firstOnly) {
    for (int i = 0; i < line.points.positionCount(); ++i) {
      if (!Vectors::SamePoint(line.points.GetPosition(i), start)) continue;
      Walk({Ref<CutLine>(line), i});
      if (firstOnly) break;
    }
    return loops;
  }
};

class TraceLoopTangleTest : public LinesTest, public ::testing::WithParamInterface<int> {
 protected:
  static std::vector<std::vector<Vec3>> Paths(Rng& rng, int count, float half) {
    std::vector<std::vector<Vec3>> paths(static_cast<std::size_t>(count));
    for (auto& path : paths) {
      Vec3 p = P(rng.Range(-half, half), rng.Range(-half, half));
      float heading = rng.Range(0.0f, 6.28f);
      for (int k = 0; k < 10; ++k) {
        path.push_back(p);
        heading += rng.Range(-1.2f, 1.2f);
        p += Vec3(std::cos(heading), 0, std::sin(heading)) * 1.6f;
      }
    }
    return paths;
  }

  // `count` wandering lines of 10 points on a 12 x 12 floor, drawn point by point in turn,
  // every new segment's crossings with every line (its own included) registered. With
  // `detached` more lines laid down whole first, only their crossings with the drawn lines
  // are registered, so they hang off the tangle by their ends; some of them repeat a point.
  std::vector<CutLine*> Tangle(int count, int detached = 0) {
    Rng rng(static_cast<std::uint64_t>(GetParam()));
    const std::vector<std::vector<Vec3>> paths = Paths(rng, count, 5.0f);
    std::vector<CutLine*> all;
    for (std::vector<Vec3> path : Paths(rng, detached, 7.0f)) {
      if (rng.Range(0.0f, 1.0f) < 0.3f) path.insert(path.begin() + 3, path[3]);
      all.push_back(&MakeLine(path, "Detached"));
    }
    std::vector<CutLine*> lines;
    for (int i = 0; i < count; ++i) lines.push_back(&MakeLine({}));
    all.insert(all.end(), lines.begin(), lines.end());
    for (std::size_t k = 0; k < 10; ++k)
      for (std::size_t i = 0; i < lines.size(); ++i) {
        CutLine& lb = *lines[i];
        lb.points.Append(paths[i][k]);
        const int n = lb.points.positionCount();
        if (n < 2) continue;
        const Vec3 vb0 = lb.points.GetPosition(n - 2), vb1 = lb.points.GetPosition(n - 1);
        for (CutLine* la : all)
          if (la->points.positionCount() >= 2) {
            if (la == &lb)
              Lines::CheckIntrasect(reg(), lb, vb0, vb1, n - 2);
            else
              Lines::CheckIntersect(reg(), *la, lb, vb0, vb1, n - 2);
          }
      }
    return lines;
  }

  // Every registered crossing walked both ways, against the plain walk.
  void ExpectPlainLoops() {
    std::size_t loopsSeen = 0;
    reg().ForEach([&](const Vec3& key, const PairSet& set) {
      for (bool firstOnly : {false, true}) {
        CutLine& line = *set[0].line.get();
        PlainWalk plain{reg(), key, {}, {}, {}};
        const std::vector<Loop> expected = plain.Through(line, firstOnly);
        EXPECT_EQ(Lines::TraceLoopsThrough(reg(), line, key, firstOnly), expected) << "from " << key.x << ", " << key.z;
        loopsSeen += expected.size();
      }
    });
    EXPECT_GT(loopsSeen, 0u);
  }
};

TEST_P(TraceLoopTangleTest, FindsTheLoopsOfThePlainWalkInTheSameOrder) {
  Tangle(14);
  ASSERT_GT(reg().size(), 10u) << "a tangle worth walking";
  ExpectPlainLoops();
}

// The walk keeps what it worked out about the lines' points from one search to the next:
// lines that shed their head points (leaving crossings that only one line still holds, and
// dropping others) must be seen as they are now.
TEST_P(TraceLoopTangleTest, LoopsStayThePlainWalksWhileLinesShedTheirHeads) {
  const std::vector<CutLine*> lines = Tangle(14);
  ExpectPlainLoops();
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < lines.size(); i += 2) {
      lines[i]->points.RemoveFirst();
      RegistryShifts::Reduce(reg(), *lines[i]);
    }
    ExpectPlainLoops();
  }
}

// Lines that cross the tangle once, or whose ends run past their last crossing, are passed
// over by the walk without being walked: the loops must not change.
TEST_P(TraceLoopTangleTest, LinesHangingOffTheTangleChangeNoLoop) {
  Tangle(6, 30);
  ASSERT_GT(reg().size(), 10u) << "a tangle worth walking";
  ExpectPlainLoops();
}

// A line end the walk passes over must not hold what would change the walk: a point that is
// a crossing after all (registered for other lines only), or a point the path already holds
// (the plain walk takes it out of the path on its way back). Lines O and L cross at S and
// D; A crosses L at C and its end runs to X. The walk from S goes up L through Q to C,
// then down A's end before going on to D and back to S.
struct EndCase {
  const char* name;  // as the test's name
  const char* what;
  Vec3 end;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.what; }

class TraceLoopEndTest : public LinesTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TraceLoopEndTest, LoopsAreThePlainWalksWhenALineEndIsNoPlainEnd) {
  const Vec3 s = P(0, 0), d = P(4, 0), q = P(0, 2), c = P(0, 4);
  CutLine& o = MakeLine({P(-1, 0), s, P(2, -1), d, P(5, 0)});
  CutLine& l = MakeLine({P(0, -1), s, q, c, P(4, 4), d, P(4, -1)});
  CutLine& a = MakeLine({P(-2, 4), c, P(1, 3), GetParam().end});
  reg().Add(s, PairSet{{Ref<CutLine>(l), 1}, {Ref<CutLine>(o), 1}});
  reg().Add(d, PairSet{{Ref<CutLine>(o), 3}, {Ref<CutLine>(l), 5}});
  reg().Add(c, PairSet{{Ref<CutLine>(a), 1}, {Ref<CutLine>(l), 3}});
  PlainWalk plain{reg(), s, {}, {}, {}};
  const std::vector<Loop> expected = plain.Through(o, false);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Lines::TraceLoopsThrough(reg(), o, s, false), expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Ends, TraceLoopEndTest,
                         ::testing::Values(EndCase{"OnThePathsPointQ", "ends on the path's point Q", P(0, 2)},
                                           EndCase{"OnCrossingD", "ends on crossing D", P(4, 0)},
                                           EndCase{"NowhereSpecial", "ends nowhere special", P(1, 2)}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Seeds, TraceLoopTangleTest, ::testing::Range(1, 13));

}  // namespace
