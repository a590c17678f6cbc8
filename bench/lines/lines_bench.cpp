// Crossing detection and loop tracing for one newest segment against a busy floor: the
// character's own line, 7 other attached lines and 30 detached lines of 20 points each.
#include "lines/cut_line.hpp"
#include "lines/intersection_detection.hpp"
#include "lines/match_services.hpp"
#include "lines/trace_loop.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/random.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
struct Floor {
  Engine engine;
  MatchServices* mg;
  LineRenderer* own;
  std::vector<LineRenderer*> lines;
  std::vector<std::vector<Vec3>> saved;

  Floor() {
    Scene& s = engine.scene();
    mg = &s.CreateObject("Manager").AddComponent<MatchServices>();
    Rng rng(7);
    for (int i = 0; i < 38; ++i) {
      GameObject& go = s.CreateObject(i < 8 ? "Line" : "Detached");
      auto& lr = go.AddComponent<LineRenderer>();
      go.AddComponent<CutLine>();
      // A wandering line of 20 points, 2.3 units apart, on a 30 x 30 floor.
      Vec3 p(rng.Range(-12.0f, 12.0f), 0.05f, rng.Range(-12.0f, 12.0f));
      float heading = rng.Range(0.0f, 6.28f);
      for (int k = 0; k < 20; ++k) {
        lr.Append(p);
        heading += rng.Range(-0.6f, 0.6f);
        p += Vec3(std::cos(heading), 0, std::sin(heading)) * 2.33f;
      }
      lines.push_back(&lr);
    }
    own = lines[0];
    // A square lap of 19 points whose newest segment runs back over its first side.
    own->SetPositions({});
    for (int k = 0; k < 19; ++k) {
      float t = static_cast<float>(k) * 16.0f / 19.0f;  // perimeter of a 4 x 4 square
      Vec3 p = t < 4 ? Vec3(t, 0, 0) : t < 8 ? Vec3(4, 0, t - 4) : t < 12 ? Vec3(12 - t, 0, 4) : Vec3(0, 0, 16 - t);
      own->Append(Vec3(p.x * 2, 0.05f, p.z * 2));
    }
    own->Append(Vec3(2, 0.05f, -2));
    for (auto* l : lines) saved.push_back(l->positions());
  }

  void Restore() {
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i]->SetPositions(saved[i]);
    mg->intersections = IntersectionRegistry();
  }

  // A character's crossing search and loop walk for the newest segment of `own`.
  std::size_t Step() {
    IntersectionRegistry& reg = mg->intersections;
    int n = own->positionCount();
    Vec3 vb0 = own->GetPosition(n - 2), vb1 = own->GetPosition(n - 1);
    std::size_t loops = 0;
    for (LineRenderer* l : lines) {
      auto found = l == own ? Lines::CheckIntrasect(reg, *own, vb0, vb1, n - 2)
                            : Lines::CheckIntersect(reg, *l, *own, vb0, vb1, n - 2);
      for (const Vec3& p : found) loops += Lines::TraceLoopsThrough(reg, *own, p, false).size();
    }
    return loops;
  }
};

void BM_DetectAndTrace(benchmark::State& state) {
  Floor f;
  std::size_t loops = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Restore();
    state.ResumeTiming();
    loops = f.Step();
    benchmark::DoNotOptimize(loops);
  }
  state.counters["loops"] = static_cast<double>(loops);
  state.counters["keys"] = static_cast<double>(f.mg->intersections->size());
}
BENCHMARK(BM_DetectAndTrace)->Unit(benchmark::kMicrosecond);

// The same walk over the lines for a segment that crosses nothing: the cost every
// character pays on each of its logical points.
void BM_DetectNoCrossing(benchmark::State& state) {
  Floor f;
  Vec3 a(30, 0.05f, 30), b(31, 0.05f, 31);
  for (auto _ : state) {
    std::size_t n = 0;
    for (LineRenderer* l : f.lines) n += Lines::CheckIntersect(f.mg->intersections, *l, *f.own, a, b, 18).size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_DetectNoCrossing)->Unit(benchmark::kMicrosecond);
}  // namespace
