// The physics hot paths: the prop spawn check's 12 000 short downward rays in one frame
// against the floor (intact, and after 40 cuts made by the game's mesh boolean), the floor
// collider rebuilt from a ~1 200-triangle cut floor as a cut does, and a physics frame with
// the movers and splinters of a busy level. The baseline is a plain loop testing each ray
// against every triangle of the intact floor, run on the same rays.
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

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {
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

// The cut's collider update: clear, then set the new floor mesh (about 1 200 triangles).
void BM_MeshColliderRebuild_1200Triangles(benchmark::State& state) {
  Arena arena(Plate(60, 10));
  auto a = CutFloor(20, 40);
  auto b = std::make_shared<Mesh>(*a);  // same size, another object: a real rebuild each time
  std::vector<std::shared_ptr<Mesh>> meshes{a, b};
  auto* collider = arena.floor->GetComponent<MeshCollider>();
  std::size_t k = 0;
  for (auto _ : state) {
    collider->ClearMesh();
    collider->SetMesh(meshes[k++ % 2]);
  }
  state.counters["triangles"] = a->triangleCount();
}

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
BENCHMARK(BM_MeshColliderRebuild_1200Triangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsFrame_EightMovers150Splinters)->Unit(benchmark::kMillisecond);
