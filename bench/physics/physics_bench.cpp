// The physics hot paths: the prop spawn check's 12 000 short downward rays in one frame
// against the floor (intact, and after 40 cuts made by the game's mesh boolean), a physics
// frame with the movers and splinters of a busy level, and the frame in which a cut's floor
// is installed (at about 360 and 1 500 triangles). The baseline is a plain loop testing each ray
// against every triangle of the intact floor, run on the same rays.
#include "frame_timing.hpp"
#include "platform/csg/csg.hpp"
#include "platform/csg/csg_test_meshes.hpp"
#include "platform/engine/engine.hpp"
#include "platform/math/random.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/convex_hull_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <new>

namespace {
using FrameTiming::Percentile;
using FrameTiming::ThreadCpuSeconds;
std::atomic<long> g_allocations{0};
}  // namespace

// Counts heap allocations, to show that casting rays allocates nothing. (malloc and free
// behind new and delete are a matched pair; the compiler cannot tell once it inlines them.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kBoard = 8;
constexpr float kPi = 3.14159265f;

std::shared_ptr<Mesh> Plate(float size, int cells) { return Primitives::Plate(size, cells); }

// A 60 x 60 floor of `cells` x `cells` squares after `cuts` cuts of random 20-point star
// loops (radius 1.5 to 5), each made by the game's mesh boolean.
std::shared_ptr<Mesh> CutFloor(int cells, int cuts) {
  Rng rng(20240611);
  Mesh floor = csgtest::FloorGrid(60, cells);
  for (int i = 0; i < cuts; ++i) {
    const Vec2 centre(rng.Range(-30.0f, 30.0f), rng.Range(-30.0f, 30.0f));
    CsgResult r = Csg::Difference(floor, {}, csgtest::Prism(csgtest::StarLoop(rng, centre, 1.5f, 5.0f, 20)), {});
    if (r.ok) floor = std::move(r.mesh);
  }
  floor.RecalculateBounds();
  return std::make_shared<Mesh>(std::move(floor));
}

// The spawn check's probes: 100 spots, and around each 6 radii x 20 angles.
std::vector<Vec3> SpawnProbes() {
  Rng rng(7);
  std::vector<Vec3> out;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const float x = rng.Range(-30.0f, 30.0f), z = rng.Range(-30.0f, 30.0f);
    for (int r = 0; r < 6; ++r)
      for (int k = 0; k < 20; ++k) {
        const float a = static_cast<float>(k) * kPi / 10, radius = 0.5f * static_cast<float>(r);
        out.emplace_back(x + radius * std::cos(a), 0.05f, z + radius * std::sin(a));
      }
  }
  return out;
}

struct Arena {
  Engine engine;
  GameObject* floor = nullptr;
  explicit Arena(std::shared_ptr<Mesh> mesh) {
    Layers::Define(kBoard, "Board");
    floor = &engine.scene().CreateObject("Floor");
    floor->layer = kBoard;
    floor->AddComponent<MeshFilter>().mesh = mesh;
    floor->AddComponent<MeshCollider>();
  }
};

void Rays(benchmark::State& state, std::shared_ptr<Mesh> mesh) {
  Arena arena(mesh);
  const std::vector<Vec3> probes = SpawnProbes();
  Physics& physics = arena.engine.physics();
  const unsigned board = 1u << kBoard;
  long hits = 0, allocations = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    for (const Vec3& p : probes) {
      RaycastHit hit;
      hits += physics.Raycast(p, Vectors::down, 1000, hit, board);
    }
    allocations += g_allocations.load() - before;
  }
  benchmark::DoNotOptimize(hits);
  state.counters["triangles"] = mesh->triangleCount();
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(probes.size() * state.iterations());
  state.counters["allocs/batch"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["ns/ray"] = benchmark::Counter(static_cast<double>(probes.size()),
                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SpawnCheckRays_IntactPlate(benchmark::State& state) { Rays(state, Plate(60, 10)); }
void BM_SpawnCheckRays_FloorAfter40Cuts(benchmark::State& state) { Rays(state, CutFloor(10, 40)); }

// Baseline: the same rays tested against every triangle of the intact plate in a loop.
void BM_Baseline_BruteForceRays_IntactPlate(benchmark::State& state) {
  auto mesh = Plate(60, 10);
  const std::vector<Vec3> probes = SpawnProbes();
  const auto& v = mesh->vertices();
  const auto& t = mesh->triangles();
  long hits = 0;
  for (auto _ : state) {
    for (const Vec3& p : probes) {
      bool hit = false;
      for (std::size_t i = 0; i + 2 < t.size() && !hit; i += 3) {
        // Möller-Trumbore with the ray pointing straight down.
        const Vec3 a = v[static_cast<std::size_t>(t[i])], e1 = v[static_cast<std::size_t>(t[i + 1])] - a,
                   e2 = v[static_cast<std::size_t>(t[i + 2])] - a;
        const Vec3 pv = glm::cross(Vectors::down, e2);
        const float det = glm::dot(e1, pv);
        if (std::fabs(det) < 1e-12f) continue;
        const Vec3 tv = p - a;
        const float u = glm::dot(tv, pv) / det;
        const Vec3 qv = glm::cross(tv, e1);
        const float w = glm::dot(Vectors::down, qv) / det;
        hit = u >= 0 && w >= 0 && u + w <= 1 && glm::dot(e2, qv) / det >= 0;
      }
      hits += hit;
    }
  }
  benchmark::DoNotOptimize(hits);
}

// The floor as a cut installs it: the game's 60 x 60 plate of 4 x 4 cells grown by small
// cuts (20-point star loops, radius 0.8 to 2.5) to at least `target` triangles, and that
// floor after one more small cut for each of `count` loops, so that every install is one
// real cut's change.
struct CutChain {
  std::shared_ptr<Mesh> base;
  std::vector<std::shared_ptr<Mesh>> cut;
};
CutChain MakeCutChain(int target, int count) {
  Rng rng(20240611);
  Mesh floor = csgtest::FloorGrid(60, 4);
  while (floor.triangleCount() < target) {
    const Vec2 centre(rng.Range(-27.0f, 27.0f), rng.Range(-27.0f, 27.0f));
    CsgResult r = Csg::Difference(floor, {}, csgtest::Prism(csgtest::StarLoop(rng, centre, 0.8f, 2.5f, 20)), {});
    if (r.ok) floor = std::move(r.mesh);
  }
  floor.RecalculateBounds();
  CutChain chain{std::make_shared<Mesh>(floor), {}};
  while (static_cast<int>(chain.cut.size()) < count) {
    const Vec2 centre(rng.Range(-27.0f, 27.0f), rng.Range(-27.0f, 27.0f));
    CsgResult r = Csg::Difference(floor, {}, csgtest::Prism(csgtest::StarLoop(rng, centre, 0.8f, 2.5f, 20)), {});
    if (!r.ok || r.mesh.triangleCount() == floor.triangleCount()) continue;
    r.mesh.RecalculateBounds();
    chain.cut.push_back(std::make_shared<Mesh>(std::move(r.mesh)));
  }
  return chain;
}

// The frame in which a cut lands: the floor collider is cleared and given the cut floor, as
// the cut does, and the world steps with 8 walking movers and 20 splinters tumbling onto the
// floor. Between timed frames the base floor goes back and the splinters are dropped anew,
// untimed.
void InstallFrame(benchmark::State& state, int target) {
  const CutChain chain = MakeCutChain(target, 50);
  // The collider starts, as the game's does, from the whole plate, and has followed the
  // floor's cuts since.
  Arena arena(std::make_shared<Mesh>(csgtest::FloorGrid(60, 4)));
  Scene& scene = arena.engine.scene();
  auto* collider = arena.floor->GetComponent<MeshCollider>();
  collider->SetMesh(chain.base);
  auto spawnMover = [&](int i) {
    GameObject& go = scene.CreateObject("Character");
    go.transform().SetPosition({static_cast<float>(i) * 6 - 21, 0.5f, 3});
    return Ref<CharacterMover>(go.AddComponent<CharacterMover>());
  };
  std::vector<Ref<CharacterMover>> movers;
  for (int i = 0; i < 8; ++i) movers.push_back(spawnMover(i));
  Rng rng(3);
  auto spawnSplinter = [&] {
    GameObject& go = scene.CreateObject("Splinter");
    go.transform().SetPosition({rng.Range(-25.0f, 25.0f), rng.Range(0.06f, 0.4f), rng.Range(-25.0f, 25.0f)});
    go.SetActive(false);
    go.AddComponent<ConvexHullCollider>().points = {{-0.3f, -0.05f, -0.3f}, {0.3f, -0.05f, -0.3f}, {0.3f, -0.05f, 0.3f},
                                                    {-0.3f, -0.05f, 0.3f},  {-0.3f, 0.05f, -0.3f}, {0.3f, 0.05f, -0.3f},
                                                    {0.3f, 0.05f, 0.3f},    {-0.3f, 0.05f, 0.3f}};
    go.AddComponent<Rigidbody>().SetAngularVelocity({rng.Range(-3.0f, 3.0f), 0, rng.Range(-3.0f, 3.0f)});
    go.SetActive(true);
    return Ref<GameObject>(&go);
  };
  std::vector<Ref<GameObject>> splinters;
  for (int i = 0; i < 20; ++i) splinters.push_back(spawnSplinter());
  int frame = 0;
  auto step = [&] {
    arena.engine.Frame();
    for (std::size_t i = 0; i < movers.size(); ++i) {
      const float a = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
      if (movers[i]) movers[i]->Move(Vec3(std::cos(a), 0, std::sin(a)) * (7.0f / 30));
    }
    ++frame;
  };
  for (int i = 0; i < 30; ++i) step();
  std::vector<double> samples, cpu, installs;
  double triangles = 0;
  std::size_t k = 0;
  for (auto _ : state) {
    collider->ClearMesh();
    collider->SetMesh(chain.base);
    step();
    for (std::size_t i = 0; i < movers.size(); ++i)
      if (!movers[i] || movers[i]->transform().position().y < -1) {
        if (movers[i]) scene.Destroy(movers[i]->gameObject());
        movers[i] = spawnMover(static_cast<int>(i));
      }
    // Splinters of an earlier piece, tumbling onto the floor as the cut lands.
    for (auto& s : splinters) {
      if (s) scene.Destroy(*s);
      s = spawnSplinter();
    }
    step();

    const std::shared_ptr<Mesh>& next = chain.cut[k++ % chain.cut.size()];
    triangles += next->triangleCount();
    const double c0 = ThreadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    collider->ClearMesh();
    collider->SetMesh(next);
    const double c1 = ThreadCpuSeconds();
    step();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(s);
    samples.push_back(s);
    cpu.push_back(ThreadCpuSeconds() - c0);
    installs.push_back(c1 - c0);
  }
  std::sort(samples.begin(), samples.end());
  std::sort(installs.begin(), installs.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["collider_cpu_median_us"] = Percentile(installs, 50) * 1e6;
  state.counters["collider_cpu_p99_us"] = Percentile(installs, 99) * 1e6;
  state.counters["cpu_median_us"] = Percentile(cpu, 50) * 1e6;
  state.counters["cpu_p99_us"] = Percentile(cpu, 99) * 1e6;
  state.counters["cpu_max_us"] = cpu.empty() ? 0 : cpu.back() * 1e6;
  state.counters["triangles"] = triangles / static_cast<double>(std::max<std::size_t>(samples.size(), 1));
  state.counters["median_us"] = Percentile(samples, 50) * 1e6;
  state.counters["p99_us"] = Percentile(samples, 99) * 1e6;
  state.counters["max_us"] = samples.empty() ? 0 : samples.back() * 1e6;
}
void BM_InstallFrame_360Triangles(benchmark::State& state) { InstallFrame(state, 360); }
void BM_InstallFrame_1500Triangles(benchmark::State& state) { InstallFrame(state, 1500); }

// One physics frame (two substeps) of a busy level: 8 walking movers, 150 tumbling splinters.
void BM_PhysicsFrame_EightMovers150Splinters(benchmark::State& state) {
  Arena arena(CutFloor(10, 40));
  Scene& scene = arena.engine.scene();
  auto spawnMover = [&](int i) {
    GameObject& go = scene.CreateObject("Character");
    go.transform().SetPosition({static_cast<float>(i) * 3 - 12, 0.5f, 20});
    return Ref<CharacterMover>(go.AddComponent<CharacterMover>());
  };
  std::vector<Ref<CharacterMover>> movers;
  for (int i = 0; i < 8; ++i) movers.push_back(spawnMover(i));
  Rng rng(3);
  auto spawnSplinter = [&] {
    GameObject& go = scene.CreateObject("Splinter");
    go.transform().SetPosition({rng.Range(-25.0f, 25.0f), rng.Range(0.5f, 3.0f), rng.Range(-25.0f, 25.0f)});
    go.SetActive(false);
    go.AddComponent<ConvexHullCollider>().points = {{-0.5f, -0.05f, -0.5f}, {0.5f, -0.05f, -0.5f}, {0.5f, -0.05f, 0.5f},
                                                    {-0.5f, -0.05f, 0.5f},  {-0.4f, 0.05f, -0.5f}, {0.5f, 0.05f, -0.4f},
                                                    {0.4f, 0.05f, 0.5f},    {-0.5f, 0.05f, 0.4f}};
    go.AddComponent<Rigidbody>().SetAngularVelocity({rng.Range(-3.0f, 3.0f), 0, rng.Range(-3.0f, 3.0f)});
    go.SetActive(true);
    return &go;
  };
  std::vector<Ref<GameObject>> splinters;
  for (int i = 0; i < 150; ++i) splinters.emplace_back(spawnSplinter());
  int frame = 0;
  for (auto _ : state) {
    arena.engine.Frame();
    for (std::size_t i = 0; i < movers.size(); ++i) {
      const float a = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
      if (movers[i]) movers[i]->Move(Vec3(std::cos(a), 0, std::sin(a)) * (7.0f / 30));
    }
    // Keep the counts steady: replace what fell through a hole and was removed.
    state.PauseTiming();
    for (std::size_t i = 0; i < movers.size(); ++i)
      if (!movers[i]) movers[i] = spawnMover(static_cast<int>(i));
    for (auto& s : splinters)
      if (!s) s = spawnSplinter();
    state.ResumeTiming();
    ++frame;
  }
}

}  // namespace

BENCHMARK(BM_Baseline_BruteForceRays_IntactPlate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnCheckRays_IntactPlate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnCheckRays_FloorAfter40Cuts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallFrame_360Triangles)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_InstallFrame_1500Triangles)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_PhysicsFrame_EightMovers150Splinters)->Unit(benchmark::kMillisecond);
