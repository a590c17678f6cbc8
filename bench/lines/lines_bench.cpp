// Crossing detection and loop tracing for a character's newest segment on a busy floor: its
// own line, 7 other attached lines and 0, 50 or 200 detached lines of 20 points wandering
// over the 60 x 60 floor of level 15. The attached lines are drawn segment by segment with
// their crossings found and registered, as characters draw them. The detached lines are
// laid down whole (`DetectAndTrace`), so only their crossings with the attached lines are
// registered, or drawn like the others (`DetectAndTrace_Tangle`), so that every crossing of
// the floor is registered and the walk can reach every line through them.
#include "frame_timing.hpp"
#include "lines/cut_line.hpp"
#include "lines/intersection_detection.hpp"
#include "lines/line_services.hpp"
#include "lines/trace_loop.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/random.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

namespace {
using FrameTiming::Percentile;
using FrameTiming::ThreadCpuSeconds;
constexpr int kAttached = 8;
constexpr int kPoints = 20;
constexpr float kStride = 2.33f;  // 7 units a second, a logical point every 10 frames
constexpr int kVariants = 32;

struct Floor {
  Engine engine;
  std::shared_ptr<MemorySink> quiet = std::make_shared<MemorySink>();
  LineServices* mg;
  CutLine* own;
  std::vector<CutLine*> lines;
  std::vector<std::vector<Vec3>> saved;
  IntersectionRegistry savedRegistry;
  std::vector<Vec3> ends;  // newest points of the own line to try, one per iteration

  // What a character's step does for its newest segment: detection against every line,
  // then the loop walk from each crossing found. Returns the loops found.
  std::size_t Step(CutLine& line) {
    IntersectionRegistry& reg = mg->intersections;
    const int n = line.points.positionCount();
    const Vec3 vb0 = line.points.GetPosition(n - 2), vb1 = line.points.GetPosition(n - 1);
    std::size_t loops = 0;
    for (CutLine* l : lines) {
      if (l->points.positionCount() < 2) continue;
      auto found = l == &line ? Lines::CheckIntrasect(reg, line, vb0, vb1, n - 2)
                              : Lines::CheckIntersect(reg, *l, line, vb0, vb1, n - 2);
      // As the step does: only the last crossing's loops are weighed, the others are logged.
      for (std::size_t k = 0; k + 1 < found.size(); ++k) Lines::TraceStarts(line, found[k], l == &line);
      if (!found.empty()) loops += Lines::TraceLoopsThrough(reg, line, found.back(), l == &line).size();
    }
    return loops;
  }

  Floor(int detached, bool tangle) {
    Debug::AddSink(quiet);
    Scene& s = engine.scene();
    mg = &s.CreateObject("Manager").AddComponent<LineServices>();
    Rng rng(7);
    const int count = kAttached + detached;
    std::vector<std::vector<Vec3>> paths(static_cast<std::size_t>(count));
    for (auto& path : paths) {
      Vec3 p(rng.Range(-25.0f, 25.0f), 0.05f, rng.Range(-25.0f, 25.0f));
      float heading = rng.Range(0.0f, 6.28f);
      for (int k = 0; k < kPoints; ++k) {
        path.push_back(p);
        heading += rng.Range(-0.6f, 0.6f);
        p += Vec3(std::cos(heading), 0, std::sin(heading)) * kStride;
      }
    }
    // The own line: a lap of a 8 x 8 square, its last point still to come.
    auto& lap = paths[0];
    lap.clear();
    for (int k = 0; k < 19; ++k) {
      const float t = static_cast<float>(k) * 16.0f / 19.0f;
      const Vec3 q = t < 4 ? Vec3(t, 0, 0) : t < 8 ? Vec3(4, 0, t - 4) : t < 12 ? Vec3(12 - t, 0, 4) : Vec3(0, 0, 16 - t);
      lap.emplace_back(q.x * 2, 0.05f, q.z * 2);
    }
    for (int i = 0; i < count; ++i) {
      GameObject& go = s.CreateObject(i < kAttached ? "Line" : "Detached");
      lines.push_back(&go.AddComponent<CutLine>());
    }
    own = lines[0];
    if (!tangle)
      for (int i = kAttached; i < count; ++i) lines[static_cast<std::size_t>(i)]->points.SetPositions(paths[static_cast<std::size_t>(i)]);
    // Drawn one point at a time, every line in turn, each new segment tested as a step does.
    for (int k = 0; k < kPoints; ++k)
      for (int i = 0; i < (tangle ? count : kAttached); ++i) {
        const auto& path = paths[static_cast<std::size_t>(i)];
        if (k >= static_cast<int>(path.size())) continue;
        lines[static_cast<std::size_t>(i)]->points.Append(path[static_cast<std::size_t>(k)]);
        if (lines[static_cast<std::size_t>(i)]->points.positionCount() >= 2) Step(*lines[static_cast<std::size_t>(i)]);
      }
    quiet->lines.clear();
    for (auto* l : lines) saved.push_back(l->points.positions());
    // The registry as the game's is between steps: every line's points already indexed.
    for (auto* l : lines) mg->intersections->PointEntries(*l);
    savedRegistry = mg->intersections;
    // Newest segments that run back across the lap's first side, at several places.
    for (int v = 0; v < kVariants; ++v) ends.emplace_back(0.5f + 7.0f * static_cast<float>(v) / kVariants, 0.05f, -2);
  }
  ~Floor() { Debug::RemoveSink(quiet); }

  void Restore(std::size_t variant) {
    // Only the lines the step changed are put back, as only those change in a game.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i]->points.positions() != saved[i]) lines[i]->points.SetPositions(saved[i]);
    mg->intersections = savedRegistry;
    own->points.Append(ends[variant % ends.size()]);
    quiet->lines.clear();
  }
};

void DetectAndTrace(benchmark::State& state, bool tangle) {
  Floor f(static_cast<int>(state.range(0)), tangle);
  std::vector<double> samples, cpu;
  std::size_t loops = 0, variant = 0;
  for (auto _ : state) {
    f.Restore(variant++);
    const double c0 = ThreadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    loops += f.Step(*f.own);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    samples.push_back(s);
    cpu.push_back(ThreadCpuSeconds() - c0);
  }
  std::sort(samples.begin(), samples.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_median_us"] = Percentile(cpu, 50) * 1e6;
  state.counters["cpu_p99_us"] = Percentile(cpu, 99) * 1e6;
  state.counters["cpu_max_us"] = cpu.empty() ? 0 : cpu.back() * 1e6;
  state.counters["median_us"] = Percentile(samples, 50) * 1e6;
  state.counters["p99_us"] = Percentile(samples, 99) * 1e6;
  state.counters["max_us"] = samples.empty() ? 0 : samples.back() * 1e6;
  state.counters["loops"] = static_cast<double>(loops) / static_cast<double>(std::max<std::size_t>(samples.size(), 1));
  state.counters["crossings"] = static_cast<double>(f.savedRegistry.size());
}
void BM_DetectAndTrace(benchmark::State& state) { DetectAndTrace(state, false); }
void BM_DetectAndTrace_Tangle(benchmark::State& state) { DetectAndTrace(state, true); }
BENCHMARK(BM_DetectAndTrace)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(320)->UseManualTime();
BENCHMARK(BM_DetectAndTrace_Tangle)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(64)->UseManualTime();

// The walk over the lines for a segment that crosses nothing: the cost every character pays
// on each of its logical points.
void BM_DetectNoCrossing(benchmark::State& state) {
  Floor f(static_cast<int>(state.range(0)), false);
  const Vec3 a(40, 0.05f, 40), b(41, 0.05f, 41);
  for (auto _ : state) {
    std::size_t n = 0;
    for (CutLine* l : f.lines) n += Lines::CheckIntersect(f.mg->intersections, *l, *f.own, a, b, 17).size();
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_DetectNoCrossing)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
}  // namespace
