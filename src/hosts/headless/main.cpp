// The headless runner: the game's frame loop at a fixed 1/30 s with scripted input and no
// window. Tests, soak runs and benchmarks drive the game through it.
#include "content/arena.hpp"
#include "hosts/common/log_sink.hpp"
#include "hosts/common/run_options.hpp"
#include "hosts/common/script_player.hpp"
#include "hosts/common/state_writer.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <memory>

namespace {
constexpr int kDefaultFrames = 900;  // 30 seconds of play
constexpr std::uint64_t kDefaultSeed = 1;
const Vec2 kScreen{540, 960};        // the desktop window's default size, for taps and presses
}  // namespace

int main(int argc, char** argv) {
  RunOptions opt;
  ArgParser parser;
  AddCommonOptions(parser, opt,
                   {fmt::format("{}, {} seconds", kDefaultFrames, kDefaultFrames / 30),
                    fmt::format("{}", kDefaultSeed), "standard error"});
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

  Script script;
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

  EngineConfig config;
  config.seed = opt.seed.value_or(kDefaultSeed);
  config.dataDir = opt.dataDir.empty() ? DefaultDataDir() : opt.dataDir;
  config.eventsFile = opt.events;
  Engine engine(config);
  engine.input().SetScreenSize(kScreen);
  if (opt.level) engine.store().SetInt("Level", *opt.level);

  ScriptPlayer player(std::move(script), engine, kScreen);
  engine.scene().Build(Content::BuildArena);

  int frames = opt.frames >= 0 ? opt.frames : kDefaultFrames;
  int status = 0;
  for (int f = 0; f < frames; ++f) {
    player.BeforeFrame(f);
    engine.Frame();
    if (!player.AfterFrame(f, err)) {
      fmt::print(stderr, "pogosaw-headless: {}\n", err);
      status = 1;
    }
  }
  if (!opt.state.empty() && !StateWriter::Write(engine, opt.state, err)) {
    fmt::print(stderr, "pogosaw-headless: {}\n", err);
    status = 1;
  }
  Debug::RemoveSink(sink);
  return status;
}
