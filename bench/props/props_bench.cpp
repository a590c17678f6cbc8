// The power-up spawn check on a 60 x 60 floor of 10 x 10 cells after 40 random cuts (the
// level-15 plate, fixed seed): up to 100 random spots of 120 downward rays each, stopping at
// the first ray that misses the floor. Beside it, the same spots with every ray cast, and
// both on a floor so riddled with holes that every check makes all 100 attempts.
#include "characters/prop_generator.hpp"
#include "names/layer_names.hpp"
#include "platform/csg/csg.hpp"
#include "platform/csg/csg_test_meshes.hpp"
#include "platform/engine/engine.hpp"
#include "platform/math/random.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/layers.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kEarlierCuts = 40;
constexpr int kChecks = 200;

Mesh CutFloor() {
    Rng rng(20240611);
    Mesh floor = csgtest::FloorGrid(60, 10);
    for (int i = 0; i < kEarlierCuts; ++i) {
      Vec2 centre(rng.Range(-30.0f, 30.0f), rng.Range(-30.0f, 30.0f));
      CsgResult r = Csg::Difference(floor, {}, csgtest::Prism(csgtest::StarLoop(rng, centre, 1.5f, 5.0f, 20)), {});
      if (!r.ok) {
        std::fprintf(stderr, "setup cut %d failed: %s\n", i, r.error.c_str());
        std::abort();
      }
      floor = std::move(r.mesh);
    }
    // The boolean leaves the cutter's walls; the game keeps only the floor's plane.
    std::vector<int> keep;
    const auto& v = floor.vertices();
    const auto& t = floor.triangles();
    for (std::size_t k = 0; k + 2 < t.size(); k += 3)
      if (std::abs(v[t[k]].y) < 0.1f && std::abs(v[t[k + 1]].y) < 0.1f && std::abs(v[t[k + 2]].y) < 0.1f)
        keep.insert(keep.end(), {t[k], t[k + 1], t[k + 2]});
    floor.SetTriangles(std::move(keep));
    floor.RecalculateBounds();
    return floor;
}

// The same plate with every other 3 x 3 cell gone: no disc of radius 2.5 is whole floor,
// so every check makes all its attempts, each casting rays until one falls through.
Mesh RiddledFloor() {
  Mesh floor = *Primitives::Plate(60, 20, [](int i, int j) { return (i + j) % 2 == 0; });
  floor.RecalculateBounds();
  return floor;
}

struct World {
  Engine engine;
  Bounds area;
  int triangles = 0;
  explicit World(Mesh floor) {
    Layers::Define(8, LayerNames::kBoard);
    triangles = floor.triangleCount();
    area = floor.bounds();
    GameObject& plane = engine.scene().CreateObject("Plane");
    plane.layer = Layers::NameToLayer(LayerNames::kBoard);
    plane.AddComponent<MeshCollider>().SetMesh(std::make_shared<Mesh>(std::move(floor)));
    engine.physics().SyncTransforms();
  }
};

World& CutWorld() {
  static World w(CutFloor());
  return w;
}
World& RiddledWorld() {
  static World w(RiddledFloor());
  return w;
}

// The same attempts as PropGenerator::FindSpot, but every attempt casts all its rays.
bool FindSpotCastingEveryRay(const Physics& physics, const Bounds& area, Vec3& spot) {
  const unsigned mask = 1u << static_cast<unsigned>(Layers::NameToLayer(LayerNames::kBoard));
  Vec3 lo = area.min(), hi = area.max();
  RaycastHit hit;
  for (int attempt = 0; attempt < PropGenerator::kAttempts; ++attempt) {
    float x = Random::Range(lo.x, hi.x);
    float z = Random::Range(lo.z, hi.z);
    bool all = true;
    for (int ring = 0; ring < PropGenerator::kRings; ++ring)
      for (int k = 0; k < PropGenerator::kRaysPerRing; ++k)
        all &= physics.Raycast(PropGenerator::ProbeOrigin(x, z, ring, k), Vectors::down, 1000, hit, mask);
    if (all) {
      spot = {x, 1.5f, z};
      return true;
    }
  }
  return false;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One spawn check per iteration, each from where the generator's random numbers left off.
void SpawnCheck(benchmark::State& state, World& (*world)()) {
  World& w = world();
  Random::Engine().Seed(7);
  int found = 0;
  for (auto _ : state) {
    Vec3 spot;
    found += PropGenerator::FindSpot(w.engine.physics(), w.area, spot);
    benchmark::DoNotOptimize(spot);
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
  state.counters["floorTriangles"] = w.triangles;
}
BENCHMARK_CAPTURE(SpawnCheck, CutFloor, &CutWorld)
    ->Unit(benchmark::kMicrosecond)->Iterations(kChecks)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(SpawnCheck, RiddledFloor, &RiddledWorld)
    ->Unit(benchmark::kMicrosecond)->Iterations(kChecks)->Repetitions(5)->ReportAggregatesOnly(true);

// Both ways on the same spots in the same run: per-check medians, the worst and their ratio.
void Compare(benchmark::State& state, World& (*world)()) {
  World& w = world();
  const Physics& physics = w.engine.physics();
  std::vector<double> early, full;
  for (auto _ : state) {
    Random::Engine().Seed(7);
    for (int i = 0; i < kChecks; ++i) {
      Rng before = Random::Engine();
      Vec3 a, b;
      auto t0 = std::chrono::steady_clock::now();
      bool fa = PropGenerator::FindSpot(physics, w.area, a);
      auto t1 = std::chrono::steady_clock::now();
      Rng after = Random::Engine();
      Random::Engine() = before;
      bool fb = FindSpotCastingEveryRay(physics, w.area, b);
      auto t2 = std::chrono::steady_clock::now();
      if (fa != fb || (fa && a != b)) state.SkipWithError("the two ways found different spots");
      Random::Engine() = after;
      early.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      full.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
  }
  state.counters["earlyStopMedianMs"] = Median(early);
  state.counters["earlyStopWorstMs"] = *std::max_element(early.begin(), early.end());
  state.counters["everyRayMedianMs"] = Median(full);
  state.counters["everyRayWorstMs"] = *std::max_element(full.begin(), full.end());
  state.counters["everyRayOverEarlyStop"] = Median(full) / Median(early);
}
BENCHMARK_CAPTURE(Compare, CutFloor, &CutWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(Compare, RiddledFloor, &RiddledWorld)->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
