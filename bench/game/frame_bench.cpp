// Whole simulated frames (`Engine::Frame`) of level 15: the player and seven rivals, each
// moved once a frame by its own step (the player circling from the keyboard axes, the rivals
// by their own behaviour), with physics, lines, crossings, cuts, tweens and routines.
// One iteration is one live frame, timed alone; frames after a match has ended are never
// timed. Each case reports the median, 90th and 99th percentile and the worst frame.
#include "frame_timing.hpp"
#include "characters/control_move.hpp"
#include "content/arena.hpp"
#include "lines/cut_line.hpp"
#include "characters/match_services.hpp"
#include "match/manager.hpp"
#include "match/shuffle.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/mesh_filter.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {
using FrameTiming::Percentile;
using FrameTiming::ThreadCpuSeconds;
constexpr int kLevel = 15;
constexpr int kRiders = 8;
constexpr int kFrames = 3000;

// One match of level 15 from `seed`, its first frame run.
class Match {
 public:
  Match(std::uint64_t seed, bool uncuttable) : engine_(std::make_unique<Engine>(seed)) {
    engine_->store().SetInt("Level", kLevel);
    Random::SeedShuffle(seed);
    engine_->scene().Build(Content::BuildArena);
    engine_->Frame();
    manager_ = engine_->scene().FindObjectOfType<Manager>();
    for (ControlMove* c : engine_->scene().FindObjectsOfType<ControlMove>()) {
      // The player circles a ring well inside the plate.
      if (!c->useNPC) c->transform().SetPosition({0, 0.26f, -7});
      // No loop is ever large enough to cut and nobody stands still long enough for a disc
      // cut: nobody falls, the floor stays whole.
      if (uncuttable) {
        c->minCutArea = std::numeric_limits<float>::infinity();
        c->stayMax = std::numeric_limits<int>::max();
      }
    }
  }

  /// Lays `count` let-go lines of 20 points, 2.33 apart, wandering over the plate; they never
  /// decay, so every timed frame has all of them.
  void LayDetachedLines(int count) {
    Rng rng(7);
    for (int i = 0; i < count; ++i) {
      GameObject& go = engine_->scene().CreateObject("Detached");
      auto& c = go.AddComponent<CutLine>();
      c.spawnTime = 0;
      c.decayTime = std::numeric_limits<float>::infinity();
      Vec3 p(rng.Range(-25.0f, 25.0f), 0.05f, rng.Range(-25.0f, 25.0f));
      float heading = rng.Range(0.0f, 6.28f);
      for (int k = 0; k < 20; ++k) {
        c.points.Append(p);
        heading += rng.Range(-0.6f, 0.6f);
        p += Vec3(std::cos(heading), 0, std::sin(heading)) * 2.33f;
      }
    }
  }

  bool Live() const { return manager_ && !manager_->finished && engine_->clock().timeScale() > 0; }
  int Riders() const { return static_cast<int>(engine_->scene().FindObjectsOfType<ControlMove>().size()); }
  std::size_t Objects() const { return engine_->scene().objects().size(); }
  std::size_t Crossings() const {
    const auto* m = engine_->scene().FindObjectOfType<MatchServices>();
    return m ? m->intersections->size() : 0;
  }
  /// Floor splits posted and results taken so far: a frame that changes either is one a cut
  /// lands in.
  std::uint64_t CutEvents() const {
    return engine_->jobs().submitted() + engine_->jobs().waitStats().results;
  }
  const JobQueue::WaitStats& Waits() const { return engine_->jobs().waitStats(); }
  /// The floor's mesh: a new one is a cut landing.
  const Mesh* Floor() const {
    GameObject* plane = manager_ ? manager_->plane.get() : nullptr;
    MeshFilter* filter = plane ? plane->GetComponent<MeshFilter>() : nullptr;
    return filter ? filter->mesh.get() : nullptr;
  }

  /// Runs one frame and returns its cost in seconds; `cpu` gets this thread's CPU time.
  double Frame(double& cpu) {
    const float a = static_cast<float>(frame_++) * 0.03f;
    engine_->input().SetAxisOverride("Vertical", std::cos(a));
    engine_->input().SetAxisOverride("Horizontal", std::sin(a));
    const double c0 = ThreadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    engine_->Frame();
    const auto t1 = std::chrono::steady_clock::now();
    cpu = ThreadCpuSeconds() - c0;
    // While a split is on the worker the frames take the time they take in play, so that the
    // frame that takes its result finds the worker as far along as it would be then.
    if (engine_->jobs().threaded() && !engine_->jobs().Idle())
      std::this_thread::sleep_until(t0 + std::chrono::microseconds(1000000 / 30));
    return std::chrono::duration<double>(t1 - t0).count();
  }

 private:
  std::unique_ptr<Engine> engine_;
  Manager* manager_ = nullptr;
  int frame_ = 0;
};

void Report(benchmark::State& state, std::vector<double> samples, std::vector<double> cpu) {
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = Percentile(samples, 50) * 1e6;
  state.counters["p90_us"] = Percentile(samples, 90) * 1e6;
  state.counters["p99_us"] = Percentile(samples, 99) * 1e6;
  state.counters["max_us"] = samples.empty() ? 0 : samples.back() * 1e6;
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_median_us"] = Percentile(cpu, 50) * 1e6;
  state.counters["cpu_p90_us"] = Percentile(cpu, 90) * 1e6;
  state.counters["cpu_p99_us"] = Percentile(cpu, 99) * 1e6;
  state.counters["cpu_max_us"] = cpu.empty() ? 0 : cpu.back() * 1e6;
}

// Eight riders alive on every timed frame: the floor cannot be cut, so nobody falls. With an
// argument, that many let-go lines lie on the floor for the whole run: the riders cross them
// and every crossing's loops are walked.
void BM_FrameLevel15_Steady(benchmark::State& state) {
  auto quiet = std::make_shared<MemorySink>();  // keep the log out of the timing
  Debug::AddSink(quiet);
  Match match(1, true);
  if (state.range(0) > 0) match.LayDetachedLines(static_cast<int>(state.range(0)));
  const Mesh* floor = match.Floor();
  std::vector<double> samples, cpu;
  samples.reserve(kFrames);
  cpu.reserve(kFrames);
  for (auto _ : state) {
    if (!match.Live() || match.Riders() != kRiders || match.Floor() != floor) {
      state.SkipWithError("a rider fell, the floor was cut or the match ended in the steady case");
      break;
    }
    double c = 0;
    const double s = match.Frame(c);
    state.SetIterationTime(s);
    samples.push_back(s);
    cpu.push_back(c);
    quiet->lines.clear();
  }
  state.counters["riders"] = match.Riders();
  state.counters["objects"] = static_cast<double>(match.Objects());
  state.counters["crossings"] = static_cast<double>(match.Crossings());
  Report(state, std::move(samples), std::move(cpu));
  Debug::RemoveSink(quiet);
}
BENCHMARK(BM_FrameLevel15_Steady)->Arg(0)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond)->Iterations(kFrames)->UseManualTime();

// Real matches: cuts land, pieces shatter, riders fall. When a match ends the next seed's
// match starts (untimed), so every timed frame is one in which the match is being played.
void BM_FrameLevel15_RealMatch(benchmark::State& state) {
  auto quiet = std::make_shared<MemorySink>();
  Debug::AddSink(quiet);
  std::uint64_t seed = 1;
  auto match = std::make_unique<Match>(seed, false);
  std::vector<double> samples, cpu, cutFrames;
  samples.reserve(kFrames);
  cpu.reserve(kFrames);
  double riders = 0;
  int landed = 0;
  JobQueue::WaitStats waits;
  auto addWaits = [&](const JobQueue::WaitStats& w) {
    waits.results += w.results;
    waits.waits += w.waits;
    waits.totalSeconds += w.totalSeconds;
    waits.maxSeconds = std::max(waits.maxSeconds, w.maxSeconds);
  };
  for (auto _ : state) {
    while (!match->Live()) {
      addWaits(match->Waits());
      match.reset();  // one engine at a time: it makes its services the current ones
      match = std::make_unique<Match>(++seed, false);
    }
    riders += match->Riders();
    const Mesh* floor = match->Floor();
    const std::uint64_t events = match->CutEvents();
    double c = 0;
    const double s = match->Frame(c);
    state.SetIterationTime(s);
    samples.push_back(s);
    cpu.push_back(c);
    // Both the frame that starts a split and the one that takes its result.
    if (match->CutEvents() != events) cutFrames.push_back(c);
    landed += match->Floor() != floor;
    quiet->lines.clear();
  }
  addWaits(match->Waits());
  std::sort(cutFrames.begin(), cutFrames.end());
  state.counters["cuts_landed"] = landed;
  state.counters["cut_frames"] = static_cast<double>(cutFrames.size());
  state.counters["cut_frame_cpu_median_us"] = Percentile(cutFrames, 50) * 1e6;
  state.counters["cut_frame_cpu_max_us"] = cutFrames.empty() ? 0 : cutFrames.back() * 1e6;
  // How often the frame that takes a split's result found the worker not done.
  state.counters["split_results"] = static_cast<double>(waits.results);
  state.counters["split_late"] = static_cast<double>(waits.waits);
  state.counters["split_wait_total_us"] = waits.totalSeconds * 1e6;
  state.counters["split_wait_max_us"] = waits.maxSeconds * 1e6;
  state.counters["matches"] = static_cast<double>(seed);
  state.counters["mean_riders"] = riders / static_cast<double>(std::max<std::size_t>(samples.size(), 1));
  Report(state, std::move(samples), std::move(cpu));
  Debug::RemoveSink(quiet);
}
BENCHMARK(BM_FrameLevel15_RealMatch)->Unit(benchmark::kMicrosecond)->Iterations(kFrames)->UseManualTime();
}  // namespace
