// The WebAssembly build of the headless runner, run under Node, against the native runner:
// the same level, seed and frames must give the same files. POGOSAW_WEB_RUNNER names the
// WebAssembly runner (scripts/web check builds it and sets it, so it is never stale); without
// it, or without Node, these tests are skipped and say so.
#include "temp_dir.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace web_test {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Gives an empty path when the variable is unset, which SetUp turns into a skip. A relative name
// is resolved against the test process's own folder, which stays put because only the shell
// started for a run does the cd.
fs::path WebRunner() {
  const char* env = std::getenv("POGOSAW_WEB_RUNNER");
  return env ? fs::absolute(env) : fs::path();  // the runs change folder
}

bool HaveNode() { return std::system("command -v node >/dev/null 2>&1") == 0; }

// Single quotes keep the shell from splitting or expanding a path, so the path must not contain a
// single quote itself.
std::string Quote(const fs::path& p) { return fmt::format("'{}'", p.string()); }

// A file that cannot be opened reads as an empty string, so two missing files compare equal. Tests
// that compare files therefore first check exit codes or that a file has content. Binary mode
// keeps the comparison byte for byte.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// One run of a runner in a folder of its own: its data, log, events and state stay there.
struct RunnerRun {
  fs::path dir;
  // Stays -1 when the shell itself did not exit normally, so it can never pass for a status the
  // runner returned.
  int exitCode = -1;

  // Blocks until the runner ends. `runner` and `args` are pasted into the command as they are, so
  // that "node '...'" stays two words; callers quote the paths inside them. Because of the cd,
  // relative file names in a script land in `dir`, where File() looks for them.
  RunnerRun(const std::string& runner, const fs::path& folder, const std::string& args) : dir(folder) {
    fs::create_directories(dir / "data");
    const std::string cmd = fmt::format("cd {} && {} --data-dir {} --log {} --events {} --state {} {} >{} 2>{}",
                                        Quote(dir), runner, Quote(dir / "data"), Quote(dir / "log.txt"), Quote(dir / "events.jsonl"),
                                        Quote(dir / "state.json"), args, Quote(dir / "stdout.txt"), Quote(dir / "stderr.txt"));
    const int rc = std::system(cmd.c_str());
    exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string File(const std::string& name) const { return Read(dir / name); }
};

// Both helpers return text ready for the shell, already quoted, not a bare path. The native path
// is fixed when the test is compiled, the WebAssembly one is read from the environment on each
// call.
std::string Native() { return Quote(POGOSAW_HEADLESS); }
std::string Web() { return fmt::format("node {}", Quote(WebRunner())); }

/// Every leaf where two snapshots differ, as "path: native a, wasm b (by d)".
void Differences(const json& a, const json& b, const std::string& path, std::vector<std::string>& out) {
  if (a.is_object() && b.is_object()) {
    for (auto it = a.begin(); it != a.end(); ++it) {
      if (b.contains(it.key()))
        Differences(it.value(), b.at(it.key()), fmt::format("{}.{}", path, it.key()), out);
      else
        out.push_back(fmt::format("{}.{}: only native has it", path, it.key()));
    }
    // Shared keys were compared in the loop above, so this one only reports keys missing from the
    // native side.
    for (auto it = b.begin(); it != b.end(); ++it)
      if (!a.contains(it.key())) out.push_back(fmt::format("{}.{}: only wasm has it", path, it.key()));
    return;
  }
  if (a.is_array() && b.is_array()) {
    // A length mismatch is reported once and the common front part is still compared. An entry
    // inserted in the middle therefore makes each later pair line up wrongly and adds its own
    // differences.
    if (a.size() != b.size())
      out.push_back(fmt::format("{}: {} entries native, {} wasm", path, a.size(), b.size()));
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      // Name the scene object a difference belongs to.
      std::string at = fmt::format("{}[{}]", path, i);
      if (a[i].is_object() && a[i].contains("name")) at += fmt::format("({})", a[i]["name"].get<std::string>());
      Differences(a[i], b[i], at, out);
    }
    return;
  }
  // Reached by plain values and by pairs of unlike kinds, such as an object against an array,
  // which are dumped whole. Numbers compare by value, so 1 and 1.0 are equal here even though the
  // snapshot texts differ.
  if (a == b) return;
  std::string line = fmt::format("{}: native {}, wasm {}", path, a.dump(), b.dump());
  if (a.is_number() && b.is_number()) line += fmt::format(" (by {:.3g})", std::fabs(a.get<double>() - b.get<double>()));
  out.push_back(line);
}

/// Runs both runners again writing a snapshot after each of `frames`; the first frame whose
/// snapshots differ, or -1.
int FirstDifferingSnapshot(const fs::path& root, const std::string& args, const std::vector<int>& frames,
                           std::vector<std::string>& differences) {
  // `frames` must be ascending and not empty: its last entry sets the length of the run. Frames
  // count from 0, so a snapshot after frame 49 needs a run of 50.
  auto runWithSnapshots = [&](const std::string& runner, const std::string& side) {
    const fs::path dir = root / side;
    fs::create_directories(dir);
    std::ofstream script(dir / "snapshots.txt");
    for (int f : frames) script << f << " state " << fmt::format("s{}.json", f) << "\n";
    // Closed before the run starts, since lines still in the stream's buffer would be missing from
    // the script the runner reads.
    script.close();
    return RunnerRun(runner, dir, fmt::format("{} --frames {} --script {}", args, frames.back() + 1,
                                              Quote(dir / "snapshots.txt")));
  };
  const RunnerRun native = runWithSnapshots(Native(), "native"), web = runWithSnapshots(Web(), "wasm");
  for (int f : frames) {
    const std::string name = fmt::format("s{}.json", f);
    const std::string a = native.File(name), b = web.File(name);
    // The texts are compared first and parsed only when they differ. The list is then filled for
    // this one frame, and later frames are not looked at.
    if (a == b) continue;
    differences.clear();
    Differences(json::parse(a), json::parse(b), "", differences);
    return f;
  }
  return -1;
}

/// Where two runs of `frames` frames part: checkpoints every 50 frames, then frame by frame.
std::string WhereTheyPart(const fs::path& root, const std::string& args, int frames) {
  std::vector<int> checkpoints;
  for (int f = 49; f < frames; f += 50) checkpoints.push_back(f);
  // The last frame is always a checkpoint, even when the length is no multiple of 50: 120 frames
  // give 49, 99 and 119.
  if (checkpoints.empty() || checkpoints.back() != frames - 1) checkpoints.push_back(frames - 1);
  std::vector<std::string> differences;
  const int coarse = FirstDifferingSnapshot(root / "coarse", args, checkpoints, differences);
  if (coarse < 0) return "every snapshot agrees; only the files written at the end differ";
  std::vector<int> each;
  // The checkpoint before `coarse` agreed, so the runs part within the 50 frames ending at it: for
  // 149 these are 100 to 149. Near the start the range is cut off at frame 0.
  for (int f = std::max(0, coarse - 49); f <= coarse; ++f) each.push_back(f);
  const int first = FirstDifferingSnapshot(root / "fine", args, each, differences);
  if (first < 0) return fmt::format("snapshots after frame {} differed once and then agreed", coarse);
  std::ostringstream s;
  s << "the first snapshot that differs is the one after frame " << first << ", in " << differences.size()
    << " fields:";
  for (std::size_t i = 0; i < differences.size() && i < 12; ++i) s << "\n  " << differences[i];
  return s.str();
}

class WebRunnerTest : public ::testing::Test {
 protected:
  // The order decides between skip and failure: an unset variable skips, a variable naming a
  // missing file fails, and a missing node skips. In each case the test body does not run.
  void SetUp() override {
    if (WebRunner().empty())
      GTEST_SKIP() << "no WebAssembly runner: POGOSAW_WEB_RUNNER names one (scripts/web check builds and sets it)";
    ASSERT_TRUE(fs::exists(WebRunner())) << "POGOSAW_WEB_RUNNER names " << WebRunner() << ", which is not there";
    if (!HaveNode()) GTEST_SKIP() << "no node on PATH to run " << WebRunner();
  }
  // GoogleTest builds a new fixture for each test, so each gets its own folder, removed afterwards
  // even when the test fails.
  TempDir temp;
};

TEST_F(WebRunnerTest, RunsUnderNodeAndWritesItsFiles) {
  const RunnerRun run(Web(), temp.path, "--level 1 --seed 1 --frames 300");
  ASSERT_EQ(run.exitCode, 0) << run.File("stderr.txt");
  EXPECT_EQ(run.File("stderr.txt"), "");
  const std::string log = run.File("log.txt");
  // Leaving off the first letter matches both "Error" and "error".
  EXPECT_EQ(log.find("rror"), std::string::npos) << log;
  const json state = json::parse(run.File("state.json"));
  // Frames count from 0, so 300 of them end at 299; 10.0 seconds of game time over 300 frames is a
  // thirtieth of a second per frame.
  EXPECT_EQ(state["frame"], 299);
  EXPECT_DOUBLE_EQ(state["gameTime"].get<double>(), 10.0);
  EXPECT_FALSE(run.File("events.jsonl").empty());
  EXPECT_NE(Read(temp.path / "data" / "prefs.txt").find("Level 1"), std::string::npos);
}

TEST_F(WebRunnerTest, ExitStatusIsTheProgramsOwn) {
  // The status has to come through node and the shell unchanged. Node's own exit for an uncaught
  // exception is 1, so 2 tells the program's refusal apart from a crash in the script.
  EXPECT_EQ(RunnerRun(Web(), temp.path / "bad", "--frames 1 --no-such-option").exitCode, 2);
  EXPECT_EQ(RunnerRun(Web(), temp.path / "good", "--frames 1").exitCode, 0);
}

struct Case {
  int level, seed, frames;
};
// GoogleTest finds this by argument type, so it must stay in the same namespace as Case.
void PrintTo(const Case& c, std::ostream* os) { *os << "level " << c.level << ", seed " << c.seed; }

// The parameter interface is added alone because WebRunnerTest already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class WebRunnerMatchTest : public WebRunnerTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WebRunnerMatchTest, SameArgumentsGiveTheNativeRunnersFiles) {
  const Case& c = GetParam();
  const std::string args = fmt::format("--level {} --seed {}", c.level, c.seed);
  // Kept apart from `args` because the search for the parting frame adds its own --frames.
  const std::string frames = fmt::format(" --frames {}", c.frames);
  const RunnerRun native(Native(), temp.path / "native", args + frames);
  const RunnerRun web(Web(), temp.path / "wasm", args + frames);
  ASSERT_EQ(native.exitCode, 0) << native.File("stderr.txt");
  ASSERT_EQ(web.exitCode, 0) << web.File("stderr.txt");
  ASSERT_FALSE(native.File("state.json").empty());
  const bool sameState = native.File("state.json") == web.File("state.json");
  // The message is evaluated only on failure, so the search's extra runs cost nothing when the
  // states match.
  EXPECT_TRUE(sameState) << WhereTheyPart(temp.path / "search", args, c.frames);
  EXPECT_EQ(native.File("events.jsonl"), web.File("events.jsonl"));
  EXPECT_TRUE(native.File("log.txt") == web.File("log.txt")) << "the debug logs differ";
}

// Test names hold only the level, and names must be unique, so a second seed for the same level
// needs the seed in the name too.
INSTANTIATE_TEST_SUITE_P(Levels, WebRunnerMatchTest,
                         ::testing::Values(Case{1, 1, 3000}, Case{15, 1, 3000}),
                         [](const auto& info) { return fmt::format("Level{}", info.param.level); });

// Matches with many cuts, both runners, byte for byte: the player riding turning arcs (its
// trail closes loops it cuts) at levels 5, 10, 15 and 20, and the rivals alone at levels 3,
// 8, 12, 16 and 20. CI runs the short subset; POGOSAW_WEB_WIDE=1 runs every one.
struct CutMatch {
  int level, seed;
  bool arcs;  // the player rides arcs; otherwise it idles and the rivals cut
  bool shortSet;
};
void PrintTo(const CutMatch& c, std::ostream* os) {
  *os << "level " << c.level << ", seed " << c.seed << (c.arcs ? ", arcs" : ", rivals only");
}

constexpr int kCutMatchFrames = 1500;

// Arcs that turn one way, then the other: the heading swings a full turn every 90 frames.
void WriteArcScript(const fs::path& file, int seed) {
  std::ofstream out(file);
  out << "1 place Player 0 -4\n";
  double heading = seed * 0.7;
  for (int f = 1; f < kCutMatchFrames; f += 3) {
    // One step every 3 frames turns the heading by a thirtieth of a circle, 12 degrees, so 30
    // steps fill 90 frames. Integer division flips the sign per block: frames 1 to 88 turn one
    // way, 91 to 178 the other.
    const double turn = ((f / 90) % 2 == 0 ? 1 : -1) * 6.283185307179586 / 30;
    heading += turn;
    out << fmt::format("{} axes {:.3f} {:.3f}\n", f, std::cos(heading), std::sin(heading));
  }
}

class WebRunnerCutMatchTest : public WebRunnerTest, public ::testing::WithParamInterface<CutMatch> {};

TEST_P(WebRunnerCutMatchTest, CutAfterCutBothRunnersWriteTheSameFiles) {
  const CutMatch& c = GetParam();
  const char* wide = std::getenv("POGOSAW_WEB_WIDE");
  if (!c.shortSet && !(wide && std::string(wide) == "1"))
    GTEST_SKIP() << "not in the short set: POGOSAW_WEB_WIDE=1 runs it";
  std::string args = fmt::format("--level {} --seed {} --frames {}", c.level, c.seed, kCutMatchFrames);
  if (c.arcs) {
    WriteArcScript(temp.path / "arcs.txt", c.seed);
    args += " --script " + Quote(temp.path / "arcs.txt");
  }
  const RunnerRun native(Native(), temp.path / "native", args);
  // Only this run gets --stats; its output goes to stdout.txt, which is not among the files
  // compared.
  const RunnerRun web(Web(), temp.path / "wasm", args + " --stats");
  ASSERT_EQ(native.exitCode, 0) << native.File("stderr.txt");
  ASSERT_EQ(web.exitCode, 0) << web.File("stderr.txt");
  const std::string state = native.File("state.json");
  ASSERT_NE(state.find("\"PlaneObject\""), std::string::npos) << "no cut landed: the match proves nothing";
  EXPECT_TRUE(state == web.File("state.json")) << "the state files differ";
  EXPECT_TRUE(native.File("log.txt") == web.File("log.txt")) << "the debug logs differ";
  EXPECT_EQ(native.File("events.jsonl"), web.File("events.jsonl"));
  // The splits ran in the worker module beside the runner, none on its own thread.
  const std::string stats = web.File("stdout.txt");
  EXPECT_NE(stats.find("the split ran in the splits' worker"), std::string::npos) << stats;
  // The leading comma and space matter: without them "10 worked out here" would match as well.
  EXPECT_NE(stats.find(", 0 worked out here"), std::string::npos) << stats;
}

// A runner without the splits' worker files beside it works every split out itself, to the
// same files.
TEST_F(WebRunnerTest, WithoutTheSplitsWorkerTheSplitsRunInlineToTheSameFiles) {
  const fs::path alone = temp.path / "alone";
  fs::create_directories(alone);
  const fs::path runner = WebRunner();
  for (const char* ext : {".js", ".wasm"})
    fs::copy_file(fs::path(runner).replace_extension(ext), alone / fs::path(runner).filename().replace_extension(ext));
  WriteArcScript(temp.path / "arcs.txt", 1);
  const std::string args =
      fmt::format("--level 5 --seed 1 --frames {} --stats --script {}", kCutMatchFrames, Quote(temp.path / "arcs.txt"));
  const RunnerRun with(Web(), temp.path / "with", args);
  const RunnerRun without(fmt::format("node {}", Quote(alone / runner.filename())), temp.path / "without", args);
  ASSERT_EQ(with.exitCode, 0) << with.File("stderr.txt");
  ASSERT_EQ(without.exitCode, 0) << without.File("stderr.txt");
  EXPECT_NE(with.File("stdout.txt").find("in the splits' worker"), std::string::npos);
  EXPECT_NE(without.File("stdout.txt").find("the split ran inline"), std::string::npos) << without.File("stdout.txt");
  ASSERT_NE(with.File("state.json").find("\"PlaneObject\""), std::string::npos) << "no cut landed";
  EXPECT_TRUE(with.File("state.json") == without.File("state.json")) << "the state files differ";
  EXPECT_TRUE(with.File("log.txt") == without.File("log.txt")) << "the debug logs differ";
}

// Builds 12 arc matches and 10 with rivals only. Three are in the short set: level 5 seed 1 and
// level 15 seed 3 with arcs, and level 12 seed 1 without.
std::vector<CutMatch> CutMatches() {
  std::vector<CutMatch> all;
  for (int level : {5, 10, 15, 20})
    for (int seed : {1, 2, 3}) all.push_back({level, seed, true, (level == 5 && seed == 1) || (level == 15 && seed == 3)});
  for (int level : {3, 8, 12, 16, 20})
    for (int seed : {1, 2}) all.push_back({level, seed, false, level == 12 && seed == 1});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Cuts, WebRunnerCutMatchTest, ::testing::ValuesIn(CutMatches()), [](const auto& info) {
  // Level 20 with seeds 1 and 2 occurs in both groups, so the ending is needed to keep the names
  // unique.
  return fmt::format("Level{}Seed{}{}", info.param.level, info.param.seed, info.param.arcs ? "Arcs" : "Rivals");
});

}  // namespace
}  // namespace web_test
