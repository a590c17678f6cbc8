// The headless runner: the game's frame loop at a fixed 1/30 s with scripted input and no
// window. Tests, soak runs and benchmarks drive the game through it.
#include "hosts/common/log_sink.hpp"
#include "hosts/common/match_start.hpp"
#include "hosts/common/output_check.hpp"
#include "hosts/common/run_options.hpp"
#include "hosts/common/script_player.hpp"
#include "hosts/common/state_writer.hpp"
#include "platform/engine/engine.hpp"
#include "platform/jobs/remote_worker.hpp"
#include "platform/log/debug.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {
constexpr int kDefaultFrames = 900;  // 30 seconds of play
constexpr std::uint64_t kDefaultSeed = 1;
const Vec2 kScreen{540, 960};        // the desktop window's default size, for taps and presses

// Nearest-rank percentile of sorted samples, p in [0, 100].
double Percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  // Ten samples at p 50 give rank 5, so index 4; at p 99, 9.9 rounds up to rank 10, the largest. p
  // 0 gives rank 0, which is taken as the first sample. The samples must be in ascending order.
  const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
  const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}
}  // namespace

// Exits with 2 when options, output paths, the script or the log fail before the first frame, with
// 1 when a script step or the state file fails later, and with 0 otherwise. A failure during the
// frames does not stop the run.
int main(int argc, char** argv) {
  RunOptions opt;
  ArgParser parser;
  AddCommonOptions(parser, opt,
                   {fmt::format("{}, {} seconds", kDefaultFrames, kDefaultFrames / 30),
                    fmt::format("{}", kDefaultSeed), "standard error"});
  bool stats = false;
  parser.AddFlag("--stats",
                 "print simulation milliseconds per frame (median, 99th percentile, max), of the frames a "
                 "cut lands in, and the five slowest frames, on exit; frames run at 30 a second while a floor "
                 "split is on a worker",
                 [&stats] { stats = true; });
  std::string err = parser.Parse(argc, argv);
  if (!err.empty()) {
    fmt::print(stderr, "pogosaw-headless: {}\n", err);
    return 2;
  }
  if (opt.help) {
    fmt::print("{}", parser.Usage("pogosaw-headless",
                                  "pogosaw-headless: runs the game without a window, at 30 frames per second."));
    return 0;
  }

  // What the run will write is checked now, not after the last frame.
  if (std::string why = CheckOutputs({{"--log", IsStandardError(opt.log) ? "" : opt.log, OutputUse::Append},
                                      {"--events", opt.events, OutputUse::Append},
                                      {"--state", opt.state, OutputUse::Replace}});
      !why.empty()) {
    fmt::print(stderr, "pogosaw-headless: {}\n", why);
    return 2;
  }

  Script script;
  // Without --script the command list stays empty and the frames run with no scripted input.
  if (!opt.script.empty()) {
    auto parsed = Script::Load(opt.script, err);
    if (!parsed) {
      fmt::print(stderr, "pogosaw-headless: {}\n", err);
      return 2;
    }
    script = std::move(*parsed);
  }

  std::shared_ptr<LogSink> sink = OpenLog(opt.log, err);
  if (!sink) {
    fmt::print(stderr, "pogosaw-headless: {}\n", err);
    return 2;
  }

  HostSetup host;
  host.seed = kDefaultSeed;
  host.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  host.eventsFile = opt.events;
  host.screen = kScreen;
  host.sound = ClipLibrary::Sound::Silent;  // nobody hears this run
  // The slot owns the engine and `engine` only refers into it, so the slot has to outlive the
  // player and the statistics below.
  std::optional<Engine> slot;
  Engine& engine = StartMatch(slot, opt, host);

  // A negative count means none was given; 0 is kept and runs no frame at all.
  const int frames = opt.frames >= 0 ? opt.frames : kDefaultFrames;
  int late = 0, firstLate = 0, lastLate = 0;
  // Counted before the script is moved into the player, as its commands cannot be read here
  // afterwards. Frames count from 0, so with 900 frames the last is 899 and a command for frame
  // 900 is already late.
  for (const ScriptCommand& c : script.commands) {
    if (c.frame < frames) continue;
    if (late++ == 0) firstLate = c.frame;
    lastLate = c.frame;
  }

  ScriptPlayer player(std::move(script), engine, kScreen);

  int status = 0;
  std::vector<double> simMs;  // frames in which game time ran
  std::vector<double> cutMs;  // frames that post a floor split or take one's result
  double startMs = 0;         // the first frame: the level is set up and the cut's code warmed
  std::vector<std::pair<double, int>> slowest;  // (ms, frame) of the later frames
  if (stats) simMs.reserve(static_cast<std::size_t>(std::max(frames, 0)));
  for (int f = 0; f < frames; ++f) {
    player.BeforeFrame(f);
    if (stats) {
      // The clock and the job counters are read before the frame so that comparing them afterwards
      // tells what this frame did. The reads stay outside the timed span.
      const double before = engine.clock().time();
      const std::uint64_t posted = engine.jobs().submitted(), taken = engine.jobs().waitStats().results;
      const auto t0 = std::chrono::steady_clock::now();
      engine.Frame();
      const auto t1 = std::chrono::steady_clock::now();
      const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
      // The first frame is kept apart because its set-up would distort the percentiles. Later
      // frames in which the game clock stood still are left out of simMs, or their short times
      // would pull the median down.
      if (f == 0)
        startMs = ms;
      else if (engine.clock().time() > before)
        simMs.push_back(ms);
      // A changed count of submitted jobs or of results taken marks a cut frame, so one split can
      // mark two frames: the one that posts it and the one that takes its answer.
      if (f > 0 && (engine.jobs().submitted() != posted || engine.jobs().waitStats().results != taken))
        cutMs.push_back(ms);
      // Unlike simMs, this list also holds frames in which game time did not run.
      if (f > 0) slowest.emplace_back(ms, f);
      // While a split is on a worker, frames take the time they take in play, so that the
      // frame that takes its result finds the worker as far along as it would be then.
      const RemoteWorker* remote = engine.jobs().remote();
      // The wait runs to 33333 microseconds after the frame's start, and comes after t1, so it is
      // not in the measured time. A frame that took longer does not wait. With neither a thread
      // nor a remote worker busy, frames follow each other at once.
      if ((engine.jobs().threaded() && !engine.jobs().Idle()) || (remote && remote->outstanding() > 0))
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(1000000 / 30));
    } else {
      engine.Frame();
    }
    // The error is reported and remembered in the exit status, but the remaining frames still run.
    if (!player.AfterFrame(f, err)) {
      fmt::print(stderr, "pogosaw-headless: {}\n", err);
      status = 1;
    }
  }
  if (late == 1) {
    fmt::print(stderr, "pogosaw-headless: warning: 1 script command (frame {}) comes after the last frame, {}, and was "
               "not applied\n", firstLate, frames - 1);
  } else if (late > 1) {
    fmt::print(stderr, "pogosaw-headless: warning: {} script commands (frames {} to {}) come after the last frame, {}, "
               "and were not applied\n", late, firstLate, lastLate, frames - 1);
  }
  // Written after the last frame even if a script step failed, so the state can still be looked
  // at; success here does not reset an earlier status of 1.
  if (!opt.state.empty() && !StateWriter::Write(engine, opt.state, err)) {
    fmt::print(stderr, "pogosaw-headless: {}\n", err);
    status = 1;
  }
  Debug::RemoveSink(sink);
  if (stats) {
    // Percentile needs ascending order, and the maximum is then simply the last element.
    std::sort(simMs.begin(), simMs.end());
    fmt::print("simulation: median {:.3f} ms, p99 {:.3f} ms, max {:.3f} ms over {} later frames in which game time "
               "ran\n",
               Percentile(simMs, 50), Percentile(simMs, 99), simMs.empty() ? 0.0 : simMs.back(), simMs.size());
    fmt::print("first frame (the level's set-up, not counted above): {:.3f} ms\n", startMs);
    // A short run may have fewer than five entries: 3 frames leave 2 after the first, and both are
    // shown. Only the entries to be printed are put in order, slowest first.
    const std::size_t shown = std::min<std::size_t>(slowest.size(), 5);
    std::partial_sort(slowest.begin(), slowest.begin() + static_cast<std::ptrdiff_t>(shown), slowest.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    fmt::print("slowest frames:");
    for (std::size_t i = 0; i < shown; ++i) fmt::print(" {} ({:.3f} ms)", slowest[i].second, slowest[i].first);
    fmt::print("\n");
    std::sort(cutMs.begin(), cutMs.end());
    const JobQueue::WaitStats& w = engine.jobs().waitStats();
    fmt::print("cut frames: median {:.3f} ms, max {:.3f} ms over {} frames that start a floor split or take its "
               "result; ",
               Percentile(cutMs, 50), cutMs.empty() ? 0.0 : cutMs.back(), cutMs.size());
    // With a remote worker the split figures come from its own statistics, otherwise from the job
    // queue's. Both keep seconds, so 0.0042 prints as 4.200 ms.
    if (const RemoteWorker* r = engine.jobs().remote()) {
      const RemoteWorker::Stats& rs = r->stats();
      fmt::print("the split ran in the splits' worker: {} of {} answers ready, {} waited for ({:.3f} ms in all, "
                 "{:.3f} ms at most), {} worked out here\n",
                 rs.ready, rs.sent, rs.waited, rs.totalWaitSeconds * 1e3, rs.maxWaitSeconds * 1e3,
                 rs.missing + rs.unsent);
    } else {
      fmt::print("the split ran {}, and was late {} of {} times ({:.3f} ms waited in all, {:.3f} ms at most)\n",
                 engine.jobs().threaded() ? "on a worker" : "inline", w.waits, w.results, w.totalSeconds * 1e3,
                 w.maxSeconds * 1e3);
    }
  }
  return status;
}
