// One floor cut by the general and by the planar path of the mesh boolean, on the same
// inputs: a 60 x 60 floor of 10 x 10 cells after 40 random cuts (fixed seed), then one
// more cut with each of a set of varied loops.
#include "platform/csg/csg.hpp"
#include "platform/csg/csg_test_meshes.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kEarlierCuts = 40;
constexpr int kLoops = 101;

using Path = CsgResult (*)(const Mesh&, const Placement&, const Mesh&, const Placement&);

std::vector<Vec2> RandomLoop(Rng& rng) {
  Vec2 centre(rng.Range(-30.0f, 30.0f), rng.Range(-30.0f, 30.0f));
  return csgtest::StarLoop(rng, centre, 1.5f, 5.0f, 20);
}

struct Scene {
  Mesh floor;
  std::vector<Mesh> cutters;
};

// The floor after the earlier cuts, each made by `path`, and the cutters to time.
Scene MakeScene(Path path) {
  Rng rng(20240611);
  Scene s;
  s.floor = csgtest::FloorGrid(60, 10);
  for (int i = 0; i < kEarlierCuts; ++i) {
    CsgResult r = path(s.floor, {}, csgtest::Prism(RandomLoop(rng)), {});
    if (!r.ok) {
      std::fprintf(stderr, "setup cut %d failed: %s\n", i, r.error.c_str());
      std::abort();
    }
    s.floor = std::move(r.mesh);
  }
  for (int i = 0; i < kLoops; ++i) s.cutters.push_back(csgtest::Prism(RandomLoop(rng)));
  return s;
}

// The game's floor: every earlier cut went through Csg::Difference (the planar path).
const Scene& GameFloor() {
  static const Scene s = MakeScene(&Csg::Difference);
  return s;
}

// A floor whose earlier cuts all went through the general path: more triangles, slivers.
const Scene& GeneralFloor() {
  static const Scene s = MakeScene(&Csg::DifferenceGeneral);
  return s;
}

// One cut per iteration, each with the next loop; an iteration count of kLoops makes each
// repetition the mean over all loops.
void Cut(benchmark::State& state, Path path, const Scene& (*scene)()) {
  const Scene& s = scene();
  std::size_t next = 0;
  for (auto _ : state) {
    CsgResult r = path(s.floor, {}, s.cutters[next++ % s.cutters.size()], {});
    if (!r.ok) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["floorTriangles"] = s.floor.triangleCount();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Both paths on every loop in the same run: per-cut medians and their ratio as counters.
void Compare(benchmark::State& state, const Scene& (*scene)()) {
  const Scene& s = scene();
  std::vector<double> general, planar;
  for (auto _ : state) {
    for (const Mesh& cutter : s.cutters) {
      auto t0 = std::chrono::steady_clock::now();
      CsgResult g = Csg::DifferenceGeneral(s.floor, {}, cutter, {});
      auto t1 = std::chrono::steady_clock::now();
      CsgResult p = Csg::DifferencePlanar(s.floor, {}, cutter, {});
      auto t2 = std::chrono::steady_clock::now();
      if (!g.ok || !p.ok) state.SkipWithError("a cut failed");
      general.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      planar.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
  }
  const double mg = Median(general), mp = Median(planar);
  state.counters["generalMedianMs"] = mg;
  state.counters["planarMedianMs"] = mp;
  state.counters["planarWorstMs"] = *std::max_element(planar.begin(), planar.end());
  state.counters["generalOverPlanar"] = mg / mp;
  state.counters["floorTriangles"] = s.floor.triangleCount();
}

#define POGOSAW_CUT(name, path, scene)  \
  BENCHMARK_CAPTURE(Cut, name, path, scene) \
      ->Unit(benchmark::kMillisecond)->Iterations(kLoops)->Repetitions(5)->ReportAggregatesOnly(true)

POGOSAW_CUT(General_GameFloor, &Csg::DifferenceGeneral, &GameFloor);
POGOSAW_CUT(Planar_GameFloor, &Csg::DifferencePlanar, &GameFloor);
POGOSAW_CUT(General_GeneralFloor, &Csg::DifferenceGeneral, &GeneralFloor);
POGOSAW_CUT(Planar_GeneralFloor, &Csg::DifferencePlanar, &GeneralFloor);
BENCHMARK_CAPTURE(Compare, GameFloor, &GameFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Compare, GeneralFloor, &GeneralFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
