/*
 * Drives the built desktop binary as a child process and judges it from outside: by exit code, by
 * its terminal output and log, and by the PNG, JSON and recording files it leaves. A test makes a
 * RunDir, builds an argument string, runs it through RunDesktop and reads the results back before
 * the RunDir destructor deletes the folder. The DesktopRun tests draw on the X server held by
 * their fixture and are skipped when there is none; the DesktopWithoutDisplay tests strip the
 * display variables instead. Three tests also run the headless binary with the same seed, level
 * and frame count and compare the final states.
 */
#include "desktop_run.hpp"
#include "temp_dir.hpp"

#include "platform/image/png_file.hpp"
#include "util/texture_compare.hpp"

#include <stb/stb_image.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include <sys/stat.h>

namespace {
// Pixels are packed three bytes each, row by row from the top, so pixel (x, y) starts at (y *
// width + x) * 3. Row 0 is the top edge of the window.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;

  // Asking stb for 3 channels drops any alpha, which keeps the stride at 3 whatever the file
  // holds. On failure `rgb` is left as it was, so callers check the result before measuring.
  bool Load(const std::string& path) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    // Copied before the decoder's buffer is freed, so the picture owns its pixels and can be
    // returned by value.
    rgb.assign(data, data + static_cast<std::size_t>(width) * height * 3);
    stbi_image_free(data);
    return true;
  }
  /// Mean colour of the rows [y0, y1) and columns [x0, x1).
  std::array<double, 3> Mean(int x0, int y0, int x1, int y1) const {
    // The rectangle must lie inside the picture, since the indices are not clamped. Tests
    // therefore assert the width and height before they use fixed coordinates.
    std::array<double, 3> sum{0, 0, 0};
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x, ++n)
        for (int c = 0; c < 3; ++c) sum[c] += rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c];
    // An empty rectangle divides by 1 instead of 0 and so gives black.
    for (double& s : sum) s /= n > 0 ? n : 1;
    return sum;
  }
};

// The weights add up to 1, so the result keeps the 0 to 255 range of the bytes: a grey of 150
// gives 150.
double Luminance(const std::array<double, 3>& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }
double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Runs the desktop binary with `env` before it and `args` after its own data folder.
int RunDesktop(const std::string& env, const RunDir& d, const std::string& args) {
  // `env` is joined directly to the quoted path, so it must end in a space, as DesktopEnv's result
  // does. Both output files are rewritten by each run, so a test that runs twice in one folder
  // reads only the latest output.
  return RunCommand(env + "\"" POGOSAW_DESKTOP_BIN "\" --data-dir \"" + d.Path("data") + "\" " + args,
                    d.Path("stderr.txt"), d.Path("stdout.txt"));
}

// A closing newline adds no empty entry: "a\nb\n" gives two lines and an empty text gives none.
// Tests rely on this when they count lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Googletest builds a new fixture for each test, so the X server object is not shared between
// tests.
class DesktopRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies can use `x.display` without
    // checking it. An empty one would make DesktopEnv remove the display variables.
    if (x.display.empty()) GTEST_SKIP() << "no X server for the desktop game: " << x.why;
  }
  // Puts the log at a known place beside the other outputs, where tests read it back as log.txt.
  int Desktop(const RunDir& d, const std::string& args) {
    return RunDesktop(DesktopEnv(x.display), d, "--log \"" + d.Path("log.txt") + "\" " + args);
  }
  // With the log where the window puts it unless told otherwise.
  int DesktopWithItsOwnLog(const RunDir& d, const std::string& args) {
    return RunDesktop(DesktopEnv(x.display), d, args);
  }
  XServer x;
};

TEST_F(DesktopRun, ScreenshotOfLevelOneShowsALightPlateAgainstADifferentBackdrop) {
  RunDir d("smoke");
  // A fixed seed: the picture depends on where the level puts the player.
  ASSERT_EQ(Desktop(d, "--level 1 --seed 1 --frames 60 --screenshot \"" + d.Path("out.png") + "\""), 0)
      << d.Read("stderr.txt");
  Picture p;
  ASSERT_TRUE(p.Load(d.Path("out.png"))) << "no readable PNG was written";
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);

  // The plate fills the middle of the view around the player; the sky shows above its far edge.
  auto plate = p.Mean(60, 560, 480, 900);
  auto backdrop = p.Mean(0, 0, p.width, 16);
  EXPECT_GT(Luminance(plate), 150) << "the plate should be light";
  EXPECT_GT(Distance(plate, backdrop), 12) << "the backdrop looks like the plate";

  // Packs each pixel into 24 bits to count distinct colours: 255, 128, 0 becomes 0xFF8000. Writing
  // the bound as `i + 2 < size` avoids the unsigned wrap that `size - 2` would have on an empty
  // picture.
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3)
    colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  EXPECT_GT(colours.size(), 200u) << "the picture is nearly one colour";
}

TEST_F(DesktopRun, ScreenshotKeyWritesTheArenaIntoTheDataFolderAndTheSameFrameGivesTheSamePicture) {
  // Checks inside use EXPECT because ASSERT returns without a value, which a lambda returning a
  // pair cannot do. The picture and bitmap are returned by value since the folder is deleted when
  // the lambda ends.
  auto shoot = [&](const char* name) {
    RunDir d(name);
    // The key is pressed at frame 60 and the run is limited to 61 frames, so the press falls
    // inside it.
    std::string script = d.Write("s.txt", "60 key p\n");
    EXPECT_EQ(Desktop(d, "--level 1 --seed 1 --frames 61 --script \"" + script + "\""), 0) << d.Read("stderr.txt");
    EXPECT_NE(d.Read("log.txt").find("Screenshot: wrote "), std::string::npos) << d.Read("log.txt");
    const std::string path = d.Path("data/Textures/ScreenShots/Arena.png");
    Picture p;
    EXPECT_TRUE(p.Load(path)) << "no readable PNG at " << path;
    std::string error;
    // The file is decoded a second time into the Bitmap that the texture comparison takes; `p`
    // serves the colour checks.
    auto image = PngFile::Read(path, error);
    return std::make_pair(p, image.value_or(Bitmap{}));
  };
  auto [p, first] = shoot("key-a");
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  // The smoke test's checks: a light plate, a backdrop unlike it, a picture of many colours.
  auto plate = p.Mean(60, 560, 480, 900);
  auto backdrop = p.Mean(0, 0, p.width, 16);
  EXPECT_GT(Luminance(plate), 150) << "the plate should be light";
  EXPECT_GT(Distance(plate, backdrop), 12) << "the backdrop looks like the plate";
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  EXPECT_GT(colours.size(), 200u) << "the picture is nearly one colour";

  // A second process with its own data folder, so nothing saved by the first run can affect the
  // picture.
  auto [again, second] = shoot("key-b");
  EXPECT_TRUE(Utils::CompareTexture2D(first, second, 0.001f)) << "the same frame drew two different pictures";
}

TEST_F(DesktopRun, MiningSceneOpensInTheWindow) {
  RunDir d("mining");
  ASSERT_EQ(Desktop(d, "--scene mining --seed 1 --frames 30 --screenshot \"" + d.Path("mining.png") + "\""), 0)
      << d.Read("stderr.txt");
  EXPECT_NE(d.Read("log.txt").find("polygons from 3200 ground triangles"), std::string::npos) << d.Read("log.txt");
  Picture p;
  ASSERT_TRUE(p.Load(d.Path("mining.png")));
  // The grass around the walker below the middle, the stone plateau near the top.
  auto grass = p.Mean(0, 800, p.width, 960);
  auto plateau = p.Mean(0, 60, p.width / 2, 120);
  // Green must lead red by more than 30 of 255, which a grey or brown ground would not do.
  EXPECT_GT(grass[1], grass[0] + 30) << "the ground in front of the camera should be green";
  EXPECT_GT(Distance(grass, plateau), 30) << "the plateau looks like the grass";
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) colours.insert(p.rgb[i] << 16 | p.rgb[i + 1] << 8 | p.rgb[i + 2]);
  EXPECT_GT(colours.size(), 200u);
}

TEST_F(DesktopRun, ScreenshotFollowsTheWindowSize) {
  RunDir d("size");
  ASSERT_EQ(Desktop(d, "--level 1 --frames 2 --size 320x480 --screenshot \"" + d.Path("small.png") + "\""), 0)
      << d.Read("stderr.txt");
  Picture p;
  ASSERT_TRUE(p.Load(d.Path("small.png")));
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 480);
}

TEST_F(DesktopRun, UnwritableScreenshotPathFailsWithAMessageNamingIt) {
  RunDir d("badshot");
  std::string bad = d.Path("no/such/folder/out.png");
  EXPECT_EQ(Desktop(d, "--level 1 --frames 1 --screenshot \"" + bad + "\""), 2) << "refused before the run";
  EXPECT_NE(d.Read("stderr.txt").find(bad), std::string::npos) << d.Read("stderr.txt");
}

TEST_F(DesktopRun, OutputsThatAreNoRegularFilesAreRefusedBeforeTheRun) {
  RunDir d("special");
  const std::string fifo = d.Path("fifo"), device = d.Path("device");
  // Opening a FIFO for writing normally blocks until a reader appears, and this test has none, so
  // the refusal has to come from looking at the file type.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Creating a device node can fail, so the device case is added only when it worked.
  const bool devices = MakeNullDevice(device);
  struct Case {
    std::string args, message;
  };
  std::vector<Case> cases = {
      {"--record \"" + fifo + "\"", "option --record: cannot write " + fifo + ": it is a FIFO, not a regular file"},
      {"--screenshot \"" + fifo + "\"", "option --screenshot: cannot write " + fifo + ": it is a FIFO, not a regular file"},
  };
  if (devices)
    cases.push_back({"--screenshot \"" + device + "\"",
                     "option --screenshot: cannot write " + device + ": it is a device, not a regular file"});
  for (const Case& c : cases) {
    EXPECT_EQ(Desktop(d, "--level 1 --frames 1 " + c.args), 2) << c.args;
    EXPECT_NE(d.Read("stderr.txt").find(c.message), std::string::npos) << d.Read("stderr.txt");
  }
  // The refusal must also leave the special files in place, not replaced by regular ones.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(!devices || std::filesystem::is_character_file(device));
}

TEST_F(DesktopRun, RecordedInputReplaysToTheSameStateInTheHeadlessRunner) {
  RunDir d("replay");
  // Scripted play through the window: keyboard axes, the stick and a pause toggle.
  std::string script = d.Write("play.txt",
                               "0 axes 1 0\n"
                               "30 axes 0.5 1\n"
                               "60 axes 0 0\n"
                               "61 stick -0.6 0.8\n"
                               "90 stick 0 0\n"
                               "95 key space\n"
                               "100 key space\n"
                               "105 axes -1 -0.25\n");
  // Both runs must share level, seed and frame count, or their states would differ for reasons
  // other than the input.
  const std::string common = " --level 3 --seed 11 --frames 150";
  ASSERT_EQ(Desktop(d, "--script \"" + script + "\" --record \"" + d.Path("rec.txt") + "\" --state \"" +
                           d.Path("a.json") + "\"" + common),
            0)
      << d.Read("stderr.txt");
  std::string recorded = d.Read("rec.txt");
  EXPECT_NE(recorded.find(" stick -0.6 0.8"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("95 key space"), std::string::npos) << recorded;

  // The headless runner is fed the recording, not the script that was played, so matching states
  // show that the recording kept the input.
  std::string headless = "\"" POGOSAW_HEADLESS_BIN "\" --data-dir \"" + d.Path("data-b") + "\" --log \"" +
                         d.Path("log-b.txt") + "\" --script \"" + d.Path("rec.txt") + "\" --state \"" +
                         d.Path("b.json") + "\"" + common;
  ASSERT_EQ(RunCommand(headless, d.Path("stderr-b.txt")), 0) << d.Read("stderr-b.txt");

  auto a = nlohmann::json::parse(d.Read("a.json"));
  auto b = nlohmann::json::parse(d.Read("b.json"));
  EXPECT_EQ(a["frame"], b["frame"]);
  // Keyed by name and id, such as "Player#7", so objects that share a name stay apart and the
  // order in the file does not matter.
  std::map<std::string, nlohmann::json> positions;
  for (auto& o : b["objects"]) positions[o["name"].get<std::string>() + "#" + o["id"].dump()] = o["position"];
  ASSERT_FALSE(a["objects"].empty());
  int moved = 0;
  for (auto& o : a["objects"]) {
    std::string key = o["name"].get<std::string>() + "#" + o["id"].dump();
    // Stops here on a missing key, because `operator[]` below would insert a null position for it.
    ASSERT_TRUE(positions.count(key)) << key << " is missing from the replay";
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(o["position"][i].get<double>(), positions[key][i].get<double>(), 1e-4) << key;
    // Index 2 is z. Without this check, two runs in which the input did nothing would agree and
    // pass.
    if (o["name"] == "Player" && std::abs(o["position"][2].get<double>()) > 0.5) ++moved;
  }
  // The loop finds objects missing from the replay; equal counts also rule out extra ones there.
  EXPECT_EQ(a["objects"].size(), b["objects"].size());
  EXPECT_GT(moved, 0) << "the scripted input should have moved the player";
}

TEST_F(DesktopRun, BadSizeOptionIsRefusedWithOneSentenceNamingIt) {
  RunDir d("badsize");
  EXPECT_EQ(Desktop(d, "--size 12by40"), 2);
  std::string err = d.Read("stderr.txt");
  EXPECT_NE(err.find("--size"), std::string::npos) << err;
  EXPECT_NE(err.find("WIDTHxHEIGHT"), std::string::npos) << err;
}
TEST_F(DesktopRun, DebugLogGoesToTheDataFolderAndOnlyWarningsToTheTerminal) {
  RunDir d("ownlog");
  // Placing an object that does not exist is a sure way to cause exactly one known warning.
  std::string script = d.Write("s.txt", "1 place Nobody 0 0\n");
  ASSERT_EQ(DesktopWithItsOwnLog(d, "--frames 5 --script \"" + script + "\" --screenshot \"" + d.Path("a.png") + "\""),
            0)
      << d.Read("stderr.txt");
  const std::string warning = "Script line 1: no object named Nobody to place";
  std::vector<std::string> terminal = Lines(d.Read("stderr.txt"));
  // Comparing the whole list means that a single extra line on the terminal fails the test. The
  // prefix appears there only; the log holds the bare sentence.
  EXPECT_EQ(terminal, std::vector<std::string>{"pogosaw: warning: " + warning});
  std::vector<std::string> log = Lines(d.Read("data/pogosaw.log"));
  EXPECT_NE(std::find(log.begin(), log.end(), warning), log.end()) << "the log keeps the warnings too";
  EXPECT_GT(log.size(), 1u) << "the debug log itself belongs in the file";
}

TEST_F(DesktopRun, LogDashSendsTheWholeLogToTheTerminal) {
  RunDir d("dashlog");
  std::string script = d.Write("s.txt", "1 place Nobody 0 0\n");
  ASSERT_EQ(DesktopWithItsOwnLog(d, "--log - --frames 5 --script \"" + script + "\" --screenshot \"" +
                                        d.Path("a.png") + "\""),
            0)
      << d.Read("stderr.txt");
  std::vector<std::string> terminal = Lines(d.Read("stderr.txt"));
  // A whole line is matched, so the warning must come without the "pogosaw: warning: " prefix it
  // has when the log goes to a file.
  EXPECT_NE(std::find(terminal.begin(), terminal.end(), "Script line 1: no object named Nobody to place"),
            terminal.end())
      << d.Read("stderr.txt");
  EXPECT_GT(terminal.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(d.Path("data/pogosaw.log")));
}

TEST_F(DesktopRun, OutputsIntoAMissingFolderAreRefusedBeforeTheWindowOpens) {
  for (const char* option : {"--log", "--events", "--state", "--record"}) {
    // A fresh folder for each option, so a data folder made by one run cannot fail the check of
    // the next.
    RunDir d("badout");
    std::string bad = d.Path("missing/out.txt");
    // The frame limit ends the run by itself should the option be accepted, so a failure does not
    // hang.
    EXPECT_EQ(DesktopWithItsOwnLog(d, std::string(option) + " \"" + bad + "\" --frames 300"), 2) << option;
    std::string err = d.Read("stderr.txt");
    EXPECT_NE(err.find(std::string("option ") + option + ": cannot write " + bad), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(d.Path("data"))) << option << ": nothing should have started";
  }
}

// The same check as the headless runner's, before SDL starts: a folder given as a file
// passes the option parser (its parent exists) but can never be written.
TEST_F(DesktopRun, OutputsThatCannotBeWrittenAreRefusedBeforeTheWindowOpens) {
  for (const char* option : {"--log", "--events", "--state", "--record", "--screenshot"}) {
    RunDir d("folderout");
    std::filesystem::create_directories(d.Path("a-folder"));
    const std::string folder = d.Path("a-folder");
    EXPECT_EQ(DesktopWithItsOwnLog(d, std::string(option) + " \"" + folder + "\" --frames 300"), 2) << option;
    std::string err = d.Read("stderr.txt");
    EXPECT_NE(err.find(std::string("option ") + option + ": cannot write " + folder + ": it is a folder"),
              std::string::npos)
        << err;
    EXPECT_FALSE(std::filesystem::exists(d.Path("data"))) << option << ": nothing should have started";
  }
}

// A short run that moves the player, with two rivals placed in view so that their
// seed-picked colours and moves show.
const char* const kRivalsInView =
    "1 place Player 0 -3\n"
    "1 place NPC_0 -1.5 1\n"
    "1 place NPC_1 1.5 2\n"
    "1 axes 1 0.3\n"
    "20 axes 0 0\n";

TEST_F(DesktopRun, OneSeedDrawsOnePictureAndAnotherSeedAnother) {
  RunDir d("seedshot");
  std::string script = d.Write("s.txt", kRivalsInView);
  auto shot = [&](const std::string& seed, const std::string& png) {
    // The PNG goes to the outer folder `d`, because this one is deleted when the lambda returns.
    RunDir own("seedshot-run");  // a fresh data folder each time
    std::string args = "--size 270x480 --level 6 --seed " + seed + " --script \"" + script +
                       "\" --frames 45 --screenshot \"" + d.Path(png) + "\"";
    int rc = RunDesktop(DesktopEnv(x.display), own, args);
    EXPECT_EQ(rc, 0) << own.Read("stderr.txt");
    return d.Read(png);
  };
  std::string first = shot("5", "a.png"), again = shot("5", "b.png"), other = shot("6", "c.png");
  // Read gives an empty string for a missing file, and two missing pictures would compare equal.
  ASSERT_FALSE(first.empty());
  // The files are compared byte for byte. EXPECT_TRUE on the comparison keeps a failure from
  // printing raw PNG data.
  EXPECT_TRUE(first == again) << "the same seed, level and script drew two different pictures";
  EXPECT_FALSE(first == other) << "another seed drew the same picture: the seed does not reach the window";
}

TEST_F(DesktopRun, FinalStateIsTheHeadlessRunnersForTheSameRun) {
  RunDir d("seedstate");
  std::string script = d.Write("s.txt", kRivalsInView);
  const std::string run = " --level 6 --seed 5 --frames 45 --script \"" + script + "\"";
  // Paced at 30 frames a second in a window, as a player sees it.
  ASSERT_EQ(Desktop(d, "--state \"" + d.Path("window.json") + "\"" + run), 0) << d.Read("stderr.txt");
  std::string headless = "\"" POGOSAW_HEADLESS_BIN "\" --data-dir \"" + d.Path("data-h") + "\" --log \"" +
                         d.Path("log-h.txt") + "\" --state \"" + d.Path("headless.json") + "\"" + run;
  ASSERT_EQ(RunCommand(headless, d.Path("stderr-h.txt")), 0) << d.Read("stderr-h.txt");
  std::string window = d.Read("window.json");
  ASSERT_FALSE(window.empty());
  // The whole text must match, which is stricter than the 1e-4 allowed per coordinate in the
  // replay test.
  EXPECT_EQ(window, d.Read("headless.json"));
}

TEST_F(DesktopRun, WithoutASeedTheWindowPicksOneLogsItAndRecordsHowToReplay) {
  RunDir d("clockseed");
  auto play = [&](const std::string& name) {
    EXPECT_EQ(Desktop(d, "--level 2 --frames 20 --record \"" + d.Path(name + ".txt") + "\" --state \"" +
                             d.Path(name + ".json") + "\""),
              0)
        << d.Read("stderr.txt");
    std::smatch m;
    // Kept in a named string because the match results point into it and are read after the
    // search.
    std::string log = d.Read("log.txt");
    // Group 1 ties "seed" to the start of a line and group 2 holds the digits. If nothing matches,
    // the function returns an empty string, which the caller asserts against.
    EXPECT_TRUE(std::regex_search(log, m, std::regex("(^|\n)seed ([0-9]+)\n"))) << log;
    return m.size() > 2 ? m[2].str() : std::string();
  };
  std::string seed = play("first");
  ASSERT_FALSE(seed.empty());
  std::string recorded = d.Read("first.txt");
  // Only the first line is compared; the recorded input follows it.
  EXPECT_EQ(recorded.substr(0, recorded.find('\n')),
            "# seed " + seed + ", level 2: replay with --seed " + seed + " --level 2");

  // What the comment says reproduces the run.
  std::string headless = "\"" POGOSAW_HEADLESS_BIN "\" --data-dir \"" + d.Path("data-h") + "\" --log \"" +
                         d.Path("log-h.txt") + "\" --frames 20 --seed " + seed + " --level 2 --script \"" +
                         d.Path("first.txt") + "\" --state \"" + d.Path("replay.json") + "\"";
  ASSERT_EQ(RunCommand(headless, d.Path("stderr-h.txt")), 0) << d.Read("stderr-h.txt");
  EXPECT_EQ(d.Read("first.json"), d.Read("replay.json"));

  // Launches again without a seed and compares the number in the new log with the first.
  EXPECT_NE(play("second"), seed) << "two launches picked the same seed";
}

// Without a display: these need no X server, so they run everywhere.
TEST(DesktopWithoutDisplay, SaysSoAndStopsRatherThanPlayingUnseen) {
  RunDir d("nodisplay");
  // A frame limit, so that a window drawn nowhere would end by itself and fail the test.
  // Without a runtime folder either, as on a bare server: the game's sentence comes alone.
  EXPECT_EQ(RunDesktop("env -u XDG_RUNTIME_DIR " + DesktopEnv(""), d, "--frames 60"), 1);
  std::string err = d.Read("stderr.txt");
  // `rfind` with position 0 matches only at the very start, so this is a "begins with" test. The
  // line count below then rules out anything after that sentence.
  EXPECT_EQ(err.rfind("pogosaw: no display found", 0), 0u) << "the game's message first:\n" << err;
  EXPECT_NE(err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << err;
  EXPECT_EQ(Lines(err).size(), 1u) << err;
}

TEST(DesktopWithoutDisplay, OffscreenDrawsAScreenshotWhenAskedFor) {
  RunDir d("offscreen");
  // DesktopEnv("") removes SDL_VIDEODRIVER, but `env` applies assignments after removals, so
  // setting it later on the same command line takes effect.
  ASSERT_EQ(RunDesktop(DesktopEnv("") + "SDL_VIDEODRIVER=offscreen ", d,
                       "--frames 5 --screenshot \"" + d.Path("off.png") + "\""),
            0)
      << d.Read("stderr.txt");
  EXPECT_EQ(d.Read("stdout.txt"), "pogosaw: screenshot written to " + d.Path("off.png") + "\n");
  Picture p;
  ASSERT_TRUE(p.Load(d.Path("off.png"))) << "no readable PNG was written";
  EXPECT_EQ(p.width, 540);
  EXPECT_EQ(p.height, 960);
}
}  // namespace
