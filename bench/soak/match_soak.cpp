// Soak of whole matches, run as the headless runner runs them: rivals play, the player idles
// or wanders on a scripted stick (and with --cutter also works the developer hole cutter),
// and after every frame the run is checked for what must never happen. A breach writes the
// script and the command that replay the match.
//
//   soak_matches [--levels A-B] [--seeds N] [--frames F] [--drive] [--cutter] [--out DIR] [--quiet]
//
// defaults: levels 1-20, 3 seeds, 3000 frames, idle player, no cutter, failures into
// soak-failures/.
#include "content/arena.hpp"
#include "soak_checks.hpp"
#include "cutting/mesh_builders.hpp"
#include "hosts/common/script_player.hpp"
#include "lines/intersection_registry.hpp"
#include "match/manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/random.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/scene.hpp"
#include "platform/shatter/shatter.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
const Vec2 kScreen{540, 960};  // as the headless runner sets it, so the replay matches

struct Options {
  int firstLevel = 1, lastLevel = 20, seeds = 3, frames = 3000;
  bool drive = false, cutter = false, quiet = false;
  std::string out = "soak-failures";
};

// A stick that keeps the player near where it started: laps (the trail closes loops the
// player cuts), out-and-back runs, and rests.
Script WanderScript(std::uint64_t seed, int frames) {
  Rng rng(seed * 7919 + 17);
  Script s;
  auto stick = [&](int f, float heading, float push) {
    ScriptCommand c;
    c.frame = f;
    c.kind = ScriptCommand::Kind::Stick;
    c.a = push * std::cos(heading);
    c.b = push * std::sin(heading);
    s.commands.push_back(c);
  };
  for (int f = 0; f < frames;) {
    const float heading = rng.Range(0.0f, 6.2831853f);
    switch (rng.Range(0, 3)) {
      case 0: {  // a lap, turning a little every third frame
        const int length = rng.Range(60, 120);
        const float turn = (rng.Range(0, 2) == 0 ? 1.0f : -1.0f) * 6.2831853f * 3 / static_cast<float>(length);
        for (int k = 0; k < length; k += 3) stick(f + k, heading + turn * static_cast<float>(k / 3), 1);
        f += length;
        break;
      }
      case 1: {  // out and back
        const int length = rng.Range(10, 30);
        stick(f, heading, 1);
        stick(f + length, heading + 3.1415927f, 1);
        f += 2 * length;
        break;
      }
      default:
        stick(f, 0, 0);
        f += rng.Range(20, 60);
    }
  }
  stick(frames, 0, 0);
  return s;
}

// The developer hole cutter worked now and then: switched on, a few picks on the floor, mostly
// a hair apart (the slivers and near-shared corners they leave are what the floor collider
// must take), some a step apart, then the cut and off again. Its commands join `s` in
// frame order; `edits` gets the frames on which the floor changes by hand.
void AddCutterUse(std::uint64_t seed, int frames, Script& s, std::set<int>& edits) {
  Rng rng(seed * 104729 + 3);
  auto add = [&](int f, ScriptCommand::Kind kind, float a, float b, std::string text) {
    ScriptCommand c;
    c.frame = f;
    c.kind = kind;
    c.a = a;
    c.b = b;
    c.text = std::move(text);
    s.commands.push_back(c);
  };
  for (int f = rng.Range(10, 60); f + 40 < frames; f += rng.Range(40, 150)) {
    add(f, ScriptCommand::Kind::Key, 0, 0, "h");
    // Often on a line through the middle, where the plate's edges run whatever its scale,
    // so that hair-apart picks fall on both sides of an edge.
    float x = rng.Range(-6.0f, 6.0f), z = rng.Range(-6.0f, 6.0f);
    switch (rng.Range(0, 4)) {
      case 0: x = 0; break;
      case 1: z = 0; break;
      case 2: z = x; break;
      default: break;  // anywhere
    }
    const int picks = rng.Range(2, 6);
    int at = f + 1;
    for (int k = 0; k < picks; ++k, at += 3) {
      add(at, ScriptCommand::Kind::Pick, x, z, "");
      edits.insert({at, at + 1});
      const float reach = rng.Range(0, 4) == 0 ? rng.Range(0.1f, 1.0f) : std::pow(10.0f, rng.Range(-5.0f, -2.0f));
      const float heading = rng.Range(0.0f, 6.2831853f);
      x += reach * std::cos(heading);
      z += reach * std::sin(heading);
    }
    add(at, ScriptCommand::Kind::Key, 0, 0, "c");
    add(at, ScriptCommand::Kind::Key, 0, 0, "h");
    edits.insert(at);
    f = at;
  }
  std::stable_sort(s.commands.begin(), s.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
}

struct Outcome {
  int frames = 0, cuts = 0;
  bool finished = false;
  std::optional<std::string> breach;
};

Outcome Play(int level, std::uint64_t seed, const Options& o, const Script& script, const std::set<int>& edits) {
  auto log = std::make_shared<MemorySink>();  // the game's chatter, kept out of the report
  Debug::AddSink(log);
  Outcome out;
  {
    EngineConfig config;
    config.seed = seed;
    config.dataDir = "";
    Engine engine(config);
    engine.input().SetScreenSize(kScreen);
    engine.store().SetInt("Level", level);
    ScriptPlayer player(script, engine, kScreen);
    engine.scene().Build(Content::BuildArena);
    soak::Checker checker;
    std::string err;
    int after = -1;
    for (int f = 0; f < o.frames && after != 0; ++f, --after) {
      player.BeforeFrame(f);
      engine.Frame();
      player.AfterFrame(f, err);
      out.frames = f + 1;
      if ((out.breach = checker.Check(engine, edits.count(f) > 0))) break;
      Manager* m = engine.scene().FindObjectOfType<Manager>();
      if (m && m->finished && after < 0) after = 60;  // two more seconds: the end itself
    }
    out.cuts = static_cast<int>(checker.pieces.size());
    if (Manager* m = engine.scene().FindObjectOfType<Manager>()) out.finished = m->finished;
  }
  Debug::RemoveSink(log);
  return out;
}

void WriteRepro(const Options& o, int level, std::uint64_t seed, const Script& script, const Outcome& r) {
  namespace fs = std::filesystem;
  fs::create_directories(o.out);
  const std::string base = fmt::format("{}/level{}-seed{}", o.out, level, seed);
  std::ofstream s(base + ".txt");
  s << "# " << *r.breach << " (after frame " << r.frames - 1 << ")\n";
  s << fmt::format("# replay: pogosaw-headless --level {} --seed {} --frames {} --script {}.txt --data-dir {}/data\n",
                   level, seed, r.frames, base, o.out);
  for (const ScriptCommand& c : script.commands) s << Script::Format(c) << '\n';
}

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--levels") {
      std::string v = value();
      if (std::sscanf(v.c_str(), "%d-%d", &o.firstLevel, &o.lastLevel) != 2) o.lastLevel = o.firstLevel = std::atoi(v.c_str());
    } else if (a == "--seeds") {
      o.seeds = std::atoi(value().c_str());
    } else if (a == "--frames") {
      o.frames = std::atoi(value().c_str());
    } else if (a == "--out") {
      o.out = value();
    } else if (a == "--drive") {
      o.drive = true;
    } else if (a == "--cutter") {
      o.cutter = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else {
      fmt::print(stderr, "soak_matches: unknown option '{}'\n", a);
      return false;
    }
  }
  if (o.firstLevel < 1 || o.lastLevel < o.firstLevel || o.seeds < 1 || o.frames < 1) {
    fmt::print(stderr, "soak_matches: --levels A-B with 1 <= A <= B, --seeds and --frames of 1 or more\n");
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) return 2;
  int matches = 0, failures = 0, finished = 0;
  long long frames = 0, cuts = 0;
  for (int level = o.firstLevel; level <= o.lastLevel; ++level)
    for (int seed = 1; seed <= o.seeds; ++seed) {
      Script script = o.drive ? WanderScript(static_cast<std::uint64_t>(seed), o.frames) : Script{};
      std::set<int> edits;
      if (o.cutter) AddCutterUse(static_cast<std::uint64_t>(seed), o.frames, script, edits);
      const Outcome r = Play(level, static_cast<std::uint64_t>(seed), o, script, edits);
      ++matches;
      frames += r.frames;
      cuts += r.cuts;
      finished += r.finished;
      if (r.breach) {
        ++failures;
        WriteRepro(o, level, static_cast<std::uint64_t>(seed), script, r);
        fmt::print("level {} seed {}: {} (frame {}; script in {}/)\n", level, seed, *r.breach, r.frames - 1, o.out);
      } else if (!o.quiet) {
        fmt::print("level {} seed {}: {} frames, {} cuts, {}\n", level, seed, r.frames, r.cuts,
                   r.finished ? "match over" : "still playing");
      }
    }
  fmt::print("soak: {} matches ({} over), {} frames, {} cuts, {} failures\n", matches, finished, frames, cuts, failures);
  return failures == 0 ? 0 : 1;
}
