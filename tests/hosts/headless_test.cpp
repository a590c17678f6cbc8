/*
 * Starts the headless host with a command line and judges it by what it leaves behind: the exit
 * code, stderr, the log, the state snapshot, the stored preferences and the analytics. A test
 * makes a HeadlessRun, writes any script into that run's folder, calls Run and then reads the
 * files back from the same folder. Code 0 means the run finished, 2 that it was refused before its
 * first frame, and 1 that it played on but could not write a file its script asked for. Tests of
 * refusals therefore also check that no state file or log appeared.
 */
#include "hosts/headless_run.hpp"
#include "temp_dir.hpp"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <vector>

#include <sys/stat.h>

// Frames count from 0 at 30 a second, so 300 of them end with frame 299 and 300 / 30 = 10.0 s of
// game time.
TEST(Headless, ThreeHundredFramesGiveACleanLogAndAStateFile) {
  HeadlessRun run("clean");
  ASSERT_EQ(run.Run("--level 1 --frames 300"), 0) << run.Read("stderr.txt");
  EXPECT_EQ(run.Read("stderr.txt"), "");
  std::string log = run.Read("log.txt");
  // Leaving out the first letter lets one search catch both "Error" and "error".
  EXPECT_EQ(log.find("rror"), std::string::npos) << log;
  // parse throws on text that is not complete JSON, so an empty or cut-off snapshot fails the test
  // here.
  auto state = nlohmann::json::parse(run.Read("state.json"));
  EXPECT_EQ(state["frame"], 299);
  EXPECT_DOUBLE_EQ(state["gameTime"].get<double>(), 10.0);
  EXPECT_EQ(state["timeScale"], 1.0);
  ASSERT_TRUE(state["objects"].is_array());
  bool floor = false;
  for (auto& o : state["objects"]) {
    EXPECT_TRUE(o.contains("name") && o.contains("layer") && o.contains("active") && o.contains("position"));
    if (o["name"] == "Plane") floor = o["layer"] == "Board";
  }
  EXPECT_TRUE(floor);
}

// Each run has its own folder, so neither can pick up preferences or analytics the other stored.
// The script mixes axes, stick, key and tap commands because each must replay the same way, and
// the files are compared as whole texts, so a difference in one digit fails.
TEST(Headless, SameLevelSeedAndScriptGiveIdenticalRuns) {
  std::string script =
      "0 axes 1 0\n"
      "40 axes 0 1\n"
      "80 stick -0.5 0.5\n"
      "90 key space\n"
      "95 key space\n"
      "100 tap 1 1\n";
  HeadlessRun a("det-a"), b("det-b");
  // The snapshot in frame 120 comes after the last input, in frame 100, and well before the final
  // frame, 199. If the runs part, comparing both files narrows down when it happened.
  std::string sa = a.WriteFile("s.txt", script + "120 state mid.json\n");
  std::string sb = b.WriteFile("s.txt", script + "120 state mid.json\n");
  std::string common = " --level 3 --seed 77 --frames 200";
  ASSERT_EQ(a.Run("--script \"" + sa + "\"" + common), 0) << a.Read("stderr.txt");
  ASSERT_EQ(b.Run("--script \"" + sb + "\"" + common), 0) << b.Read("stderr.txt");
  // Two empty texts would compare equal, so the comparison below proves something only once this
  // holds. The search for frame 120 does the same for mid.json.
  EXPECT_FALSE(a.Read("state.json").empty());
  EXPECT_EQ(a.Read("state.json"), b.Read("state.json"));
  EXPECT_NE(a.Read("mid.json").find("\"frame\": 120"), std::string::npos);
  EXPECT_EQ(a.Read("mid.json"), b.Read("mid.json"));
  EXPECT_EQ(a.Read("log.txt"), b.Read("log.txt"));
  EXPECT_EQ(a.Read("data/analytics.jsonl"), b.Read("data/analytics.jsonl"));
}

// Both runs share one folder on purpose: the second can know level 12 only from the preferences
// the first left there. One frame is enough, as the level is stored before the scene starts.
TEST(Headless, LevelOptionIsStoredBeforeTheSceneStarts) {
  HeadlessRun run("level");
  ASSERT_EQ(run.Run("--level 12 --frames 1"), 0) << run.Read("stderr.txt");
  std::string prefs = run.Read("data/prefs.txt");
  EXPECT_NE(prefs.find("Level 12"), std::string::npos) << prefs;
  // Without --level the stored value stands.
  ASSERT_EQ(run.Run("--frames 1"), 0);
  EXPECT_NE(run.Read("data/prefs.txt").find("Level 12"), std::string::npos);
}

TEST(Headless, BadScriptStopsBeforeFrameZeroWithFileLineAndExpectation) {
  HeadlessRun run("badscript");
  std::string s = run.WriteFile("bad.txt", "0 axes 1 0\n12 stick 1\n");
  EXPECT_EQ(run.Run("--script \"" + s + "\" --frames 10"), 2);
  std::string err = run.Read("stderr.txt");
  EXPECT_NE(err.find("bad.txt:2: expected stick <vertical> <horizontal> (numbers)"), std::string::npos) << err;
  EXPECT_FALSE(std::filesystem::exists(run.dir / "state.json")) << "nothing ran";
}

TEST(Headless, BadOptionsAreRejectedWithOneSentence) {
  // The message only has to occur somewhere in stderr, so text around it may change without
  // touching this table.
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--level 0", "option --level: expected a level number from 1 to 1000000"},
      {"--level two", "option --level: expected a level number from 1 to 1000000"},
      {"--frames -5", "option --frames: expected a frame count from 0 to 100000000"},
      {"--seed -1", "option --seed: expected a whole number from 0 to 9223372036854775807"},
      {"--seed", "option --seed needs a value: S"},
      {"--bogus", "unknown option '--bogus' (see --help)"},
      {"--scene moon", "option --scene: expected arena or mining"},
      {"--state /nonexistent-pogosaw/s.json",
       "option --state: cannot write /nonexistent-pogosaw/s.json: the folder /nonexistent-pogosaw does not exist"},
      {"--events /nonexistent-pogosaw/e.jsonl", "option --events: cannot write /nonexistent-pogosaw/e.jsonl"},
      {"--log /nonexistent-pogosaw/log.txt", "option --log: cannot write /nonexistent-pogosaw/log.txt"},
  };
  // Exit code 2 and the missing state file are checked for each row, since a message alone would
  // not show that the host stopped.
  for (const auto& c : cases) {
    HeadlessRun run("opts");
    EXPECT_EQ(run.Run(c.args), 2) << c.args;
    EXPECT_NE(run.Read("stderr.txt").find(c.message), std::string::npos) << run.Read("stderr.txt");
    EXPECT_FALSE(std::filesystem::exists(run.dir / "state.json")) << c.args << ": nothing should have run";
  }
}

TEST(Headless, ScreenshotKeyLogsThatThereIsNoRenderer) {
  HeadlessRun run("shot");
  std::string s = run.WriteFile("shot.txt", "10 key p\n");
  ASSERT_EQ(run.Run("--script \"" + s + "\" --frames 20"), 0) << run.Read("stderr.txt");
  std::string log = run.Read("log.txt");
  const std::string line = "Screenshot: this host has no renderer; no picture taken";
  // If the line is missing, at is npos and at + 1 wraps round to 0. The second search then covers
  // the whole log and finds nothing, so only the first check fails.
  auto at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "one line for one press";
  EXPECT_FALSE(std::filesystem::exists(run.dir / "data" / "Textures")) << "nothing written";
}

// These paths exist but are not regular files, unlike the missing folders among the bad options.
// Each of the three output options has to refuse each kind by name, before a frame runs.
TEST(Headless, OutputPathsThatCannotBeWrittenStopTheRunBeforeItStarts) {
  HeadlessRun run("unwritable");
  std::filesystem::create_directories(run.dir / "a-folder");
  const std::string folder = (run.dir / "a-folder").string();
  // A FIFO would hold the run until someone read it; a device replaced by a plain file, or
  // written into, is not the game's to touch.
  const std::string fifo = (run.dir / "a-fifo").string(), device = (run.dir / "a-device").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // False means the device node could not be made here. The device rows and the last check then
  // drop out, while the folder and FIFO rows still run.
  const bool devices = MakeNullDevice(device);
  struct Case {
    std::string args, message;
  };
  std::vector<Case> cases = {
      {"--events \"" + folder + "\"", "option --events: cannot write " + folder + ": it is a folder"},
      {"--state \"" + folder + "\"", "option --state: cannot write " + folder + ": it is a folder"},
      {"--log \"" + folder + "\"", "option --log: cannot write " + folder + ": it is a folder"},
      {"--events \"" + fifo + "\"", "option --events: cannot write " + fifo + ": it is a FIFO, not a regular file"},
      {"--state \"" + fifo + "\"", "option --state: cannot write " + fifo + ": it is a FIFO, not a regular file"},
      {"--log \"" + fifo + "\"", "option --log: cannot write " + fifo + ": it is a FIFO, not a regular file"},
  };
  if (devices)
    for (const char* option : {"--state", "--events", "--log"})
      cases.push_back({fmt::format("{} \"{}\"", option, device),
                       fmt::format("option {}: cannot write {}: it is a device, not a regular file", option, device)});
  // One folder serves all the rows, so the empty log after each run also shows that no earlier row
  // got as far as playing.
  for (const Case& c : cases) {
    EXPECT_EQ(run.Run(c.args + " --frames 30"), 2) << c.args;
    const std::string err = run.Read("stderr.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(run.Read("log.txt"), "") << c.args << ": no frame should have run";
  }
  // The refusals must leave the targets as they were: a host that swapped in a plain file before
  // complaining would pass the loop and fail here.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(!devices || std::filesystem::is_character_file(device));
}

// A state file that is a link stays one: the snapshot goes to the file it leads to.
TEST(Headless, StateFilesWriteThroughLinksAndKeepThem) {
  namespace fs = std::filesystem;
  HeadlessRun run("links");
  fs::create_directories(run.dir / "kept");
  std::ofstream(run.dir / "kept" / "old.json") << "old\n";
  // A relative link target is resolved from the folder holding the link, so both links lead into
  // kept/ inside the run's folder.
  fs::create_symlink("kept/old.json", run.dir / "state.json");      // to a file there
  fs::create_symlink("kept/new.json", run.dir / "mid.json");        // to a file not yet there
  const std::string s = run.WriteFile("s.txt", "20 state mid.json\n");
  ASSERT_EQ(run.Run("--level 1 --frames 30 --script \"" + s + "\""), 0) << run.Read("stderr.txt");
  // is_symlink looks at the link itself and does not follow it. Renaming a finished temporary file
  // over the link would leave a regular file here, and the file in kept/ would stay old or
  // missing.
  for (const char* link : {"state.json", "mid.json"}) EXPECT_TRUE(fs::is_symlink(run.dir / link)) << link;
  // The final snapshot carries the last of 30 frames, 29, and replaces the old text; the script's
  // own carries frame 20.
  EXPECT_NE(run.Read("kept/old.json").find("\"frame\": 29"), std::string::npos) << run.Read("kept/old.json");
  EXPECT_NE(run.Read("kept/new.json").find("\"frame\": 20"), std::string::npos) << run.Read("kept/new.json");
}

// A script may only write inside the folder it runs in, links or not.
TEST(Headless, AScriptsStateFileThatLeadsOutOfTheWorkingFolderIsRefused) {
  namespace fs = std::filesystem;
  HeadlessRun run("escape"), elsewhere("elsewhere");
  // Two ways out are tried: a link that is the state file itself, here to a file that does not
  // exist yet, and a link to a folder in the middle of the path. Checking only the last part of
  // the path would miss the second.
  fs::create_symlink(elsewhere.dir / "out.json", run.dir / "out.json");
  fs::create_symlink(elsewhere.dir, run.dir / "away");
  const std::string s = run.WriteFile("s.txt", "10 state out.json\n11 state away/in.json\n12 state here.json\n");
  // The code is 1 and not 2 because the refusals come in frames 10 and 11, with the run under way.
  // The snapshot in frame 12 shows that they did not end it.
  EXPECT_EQ(run.Run("--level 1 --frames 20 --script \"" + s + "\""), 1);
  const std::string err = run.Read("stderr.txt");
  EXPECT_NE(err.find("cannot write the script's state file: out.json leads out of the working folder"), std::string::npos)
      << err;
  EXPECT_NE(err.find("away/in.json leads out of the working folder"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(elsewhere.dir)) << "nothing written outside";
  EXPECT_NE(run.Read("here.json").find("\"frame\": 12"), std::string::npos) << "the run went on";
}

TEST(Headless, AFolderGivenAsScriptIsRefused) {
  HeadlessRun run("scriptfolder");
  EXPECT_EQ(run.Run("--script \"" + run.dir.string() + "\" --frames 10"), 2);
  EXPECT_NE(run.Read("stderr.txt").find(run.dir.string() + ": is a folder, not a script file"), std::string::npos)
      << run.Read("stderr.txt");
  EXPECT_FALSE(std::filesystem::exists(run.dir / "state.json")) << "nothing ran";
}

TEST(Headless, CommandsAfterTheLastFrameAreNamedNotDroppedSilently) {
  HeadlessRun run("pastframes");
  // With 20 frames the last is 19, so the commands for 50 and 80 are left over and the one for
  // frame 0 is not counted. The run still succeeds, as this is a warning.
  std::string s = run.WriteFile("late.txt", "0 axes 1 0\n50 key space\n80 key space\n");
  EXPECT_EQ(run.Run("--script \"" + s + "\" --frames 20"), 0);
  EXPECT_NE(run.Read("stderr.txt").find("pogosaw-headless: warning: 2 script commands (frames 50 to 80) come after "
                                        "the last frame, 19, and were not applied"),
            std::string::npos)
      << run.Read("stderr.txt");
}

TEST(Headless, AStateFileIsWrittenThoughAnotherRunsTemporaryFileIsInTheWay) {
  HeadlessRun run("statetmp");
  // Another run writing the same state file holds the old fixed temporary name.
  std::filesystem::create_directories(run.dir / "state.json.tmp");
  EXPECT_EQ(run.Run("--frames 5"), 0) << run.Read("stderr.txt");
  EXPECT_NE(run.Read("state.json").find("\"frame\""), std::string::npos);
  // Temporary files of the run's own must be gone afterwards. The trailing dot in the prefix
  // leaves out state.json, and the second condition leaves out the folder made above.
  for (const auto& e : std::filesystem::directory_iterator(run.dir))
    EXPECT_FALSE(e.path().filename().string().starts_with("state.json.") && e.path().filename() != "state.json.tmp")
        << "left behind: " << e.path();
}

// --stats counts the frames in which game time ran after the first (the level's set-up,
// reported apart): paused from frame 10 on (the key takes effect within that frame), 10 of
// the 29 later frames ran.
TEST(Headless, StatsReportTheFramesInWhichGameTimeRan) {
  struct Case {
    const char* script;
    int frames;
  };
  // Without a script, frames 1 to 29 count. With the pause, frames 1 to 10 do, because frame 10
  // still ran when the key arrived.
  for (const Case& c : {Case{"", 29}, Case{"10 key space\n", 10}}) {
    HeadlessRun run("stats");
    const std::string script = run.WriteFile("s.txt", c.script);
    const std::string out = (run.dir / "out.txt").string();
    // The redirection is part of the argument text and sends the host's standard output to
    // out.txt, where the test can read it.
    ASSERT_EQ(run.Run("--level 1 --frames 30 --stats --script \"" + script + "\" >\"" + out + "\""), 0)
        << run.Read("stderr.txt");
    const std::string printed = run.Read("out.txt");
    EXPECT_NE(printed.find("simulation: median "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" ms, p99 "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" ms, max "), std::string::npos) << printed;
    // The words on both sides pin the whole number, so 10 cannot match inside a longer one such as
    // 110.
    EXPECT_NE(printed.find(" ms over " + std::to_string(c.frames) + " later frames in which game time ran\n"),
              std::string::npos)
        << printed;
    EXPECT_NE(printed.find("\nfirst frame (the level's set-up, not counted above): "), std::string::npos) << printed;
    // No loop closes in 30 frames of level 1: no frame a cut lands in.
    EXPECT_NE(printed.find("\ncut frames: median 0.000 ms, max 0.000 ms over 0 frames"), std::string::npos) << printed;
  }
}

TEST(Headless, NoStatsWithoutTheSwitch) {
  HeadlessRun run("nostats");
  const std::string out = (run.dir / "out.txt").string();
  ASSERT_EQ(run.Run("--level 1 --frames 5 >\"" + out + "\""), 0) << run.Read("stderr.txt");
  EXPECT_EQ(run.Read("out.txt"), "");
}

// All three runs share level, seed and length, so only the rider's control differs. The idle run
// is the control: it must lose, or the win would say nothing about the autopilot.
TEST(Headless, TheAutopilotOptionPlaysTheMatchAndTheKeyPlaysItFromThatFrame) {
  // --autopilot hands the rider over from the first frame; the key o, from its frame on.
  HeadlessRun option("pilot-option"), key("pilot-key"), idle("pilot-idle");
  // 90 s: time to win the match, which takes this seed 81 s.
  std::string common = " --level 1 --seed 3 --frames 2700";
  ASSERT_EQ(option.Run("--autopilot" + common), 0) << option.Read("stderr.txt");
  ASSERT_EQ(key.Run("--script \"" + key.WriteFile("s.txt", "0 key o\n") + "\"" + common), 0) << key.Read("stderr.txt");
  ASSERT_EQ(idle.Run(common), 0) << idle.Read("stderr.txt");
  EXPECT_NE(option.Read("data/analytics.jsonl").find("Win_Level_1"), std::string::npos);
  EXPECT_NE(idle.Read("data/analytics.jsonl").find("Fail_Level_1"), std::string::npos);
  // The key is pressed in frame 0, the first frame the option covers too, so both runs must end in
  // the same state to the last digit.
  EXPECT_EQ(option.Read("state.json"), key.Read("state.json"));
  auto state = nlohmann::json::parse(option.Read("state.json"));
  EXPECT_EQ(state["match"]["rivals"], 0);
  // A win could still include a fall of the player, so each recorded fall has to be a rival's.
  for (auto& fall : state["match"]["falls"]) EXPECT_TRUE(fall["npc"].get<bool>()) << fall;
}
