/*
 * Checks how command-line words become run options, and which output paths are refused before a
 * run starts. Parse registers the common options on an ArgParser that writes into the given
 * RunOptions, then returns the error text, empty on success. The fixture supplies a folder with
 * one plain file for the path checks. The remaining tests cover the dash for the log, the level
 * limits and the help text.
 */
#include "hosts/common/run_options.hpp"

#include "match/manager.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

namespace {
// The words are taken by value because argv needs pointers to writable characters; they point into
// this copy, which outlives the parsing. Index 0 holds the program name, as in a real command
// line.
std::string Parse(std::vector<std::string> words, RunOptions& o, const HostDefaults& defaults = {}) {
  ArgParser p;
  AddCommonOptions(p, o, defaults);
  std::vector<char*> argv{const_cast<char*>("pogosaw")};
  for (auto& w : words) argv.push_back(w.data());
  return p.Parse(static_cast<int>(argv.size()), argv.data());
}

class CheckOutputFileTest : public ::testing::Test {
 protected:
  // The stream is a temporary, so the file is written and closed by the end of the statement.
  void SetUp() override { std::ofstream(dir.path / "plain.txt") << "x"; }
  std::string In(const std::string& rest) const { return (dir.path / rest).string(); }
  TempDir dir;
};

TEST_F(CheckOutputFileTest, AFileInAnExistingFolderOrTheCurrentOneIsFine) {
  EXPECT_EQ(CheckOutputFile(In("state.json")), "");
  EXPECT_EQ(CheckOutputFile(In("plain.txt")), "") << "an existing file is replaced";
  // A bare name has no folder part and is taken as being in the current folder.
  EXPECT_EQ(CheckOutputFile("state.json"), "");
}

// The message names the direct parent of the file: for missing/deeper/log.txt that is
// missing/deeper, although missing itself does not exist either. In the last case the parent
// exists but is a file, which needs a different wording.
TEST_F(CheckOutputFileTest, AMissingOrFileFolderIsNamed) {
  struct Case {
    std::string path, folder, says;
  } cases[] = {
      {In("missing/state.json"), In("missing"), "does not exist"},
      {In("missing/deeper/log.txt"), In("missing/deeper"), "does not exist"},
      {In("plain.txt/state.json"), In("plain.txt"), "is not a folder"},
  };
  for (const Case& c : cases) {
    std::string why = CheckOutputFile(c.path);
    EXPECT_NE(why.find("cannot write " + c.path), std::string::npos) << why;
    EXPECT_NE(why.find(c.folder + " " + c.says), std::string::npos) << why;
  }
  EXPECT_NE(CheckOutputFile(""), "");
}

TEST_F(CheckOutputFileTest, OutputOptionsRefuseAMissingFolderBeforeTheRun) {
  for (const char* option : {"--log", "--events", "--state"}) {
    RunOptions o;
    std::string err = Parse({option, In("missing/out")}, o);
    EXPECT_EQ(err, std::string("option ") + option + ": " + CheckOutputFile(In("missing/out")));
    // A refused path must not be stored, so the caller never sees it as a chosen output.
    EXPECT_TRUE(o.log.empty() && o.events.empty() && o.state.empty()) << option;
  }
  RunOptions o;
  EXPECT_EQ(Parse({"--log", In("log.txt"), "--events", In("e.jsonl"), "--state", In("s.json")}, o), "");
  EXPECT_EQ(o.log, In("log.txt"));
  EXPECT_EQ(o.events, In("e.jsonl"));
  EXPECT_EQ(o.state, In("s.json"));
}

TEST(RunOptions, ADashSendsTheLogToStandardError) {
  RunOptions o;
  // The dash is accepted without going through as an ordinary file name; callers recognise it with
  // IsStandardError.
  EXPECT_EQ(Parse({"--log", "-"}, o), "");
  EXPECT_TRUE(IsStandardError(o.log));
  EXPECT_FALSE(IsStandardError("log.txt"));
  EXPECT_FALSE(IsStandardError(""));
}

// The command line takes exactly the levels the match can store and reach.
TEST(RunOptions, LevelTakesTheMatchsRange) {
  const std::string top = std::to_string(Manager::kMaxLevel);
  const std::string past = std::to_string(Manager::kMaxLevel + 1);
  struct Case {
    std::string value;
    // Empty for values that must be refused, so it serves both as the expected result and as the
    // sign that an error is due.
    std::optional<int> level;
  } cases[] = {{"1", 1}, {top, Manager::kMaxLevel}, {past, std::nullopt}, {"0", std::nullopt}};
  for (const Case& c : cases) {
    RunOptions o;
    std::string err = Parse({"--level", c.value}, o);
    EXPECT_EQ(o.level, c.level) << c.value;
    if (c.level)
      EXPECT_EQ(err, "") << c.value;
    else
      EXPECT_EQ(err, "option --level: expected a level number from 1 to " + top) << c.value;
  }
}

TEST(RunOptions, HelpTellsEachHostsDefaults) {
  RunOptions o;
  ArgParser p;
  // The three texts are, in order, the defaults for the frame count, the seed and the log; each
  // must appear in the help of its own option.
  AddCommonOptions(p, o, {"900, 30 seconds", "1", "standard error"});
  std::string help = p.Usage("pogosaw-headless", "");
  EXPECT_NE(help.find("then stop (default: 900, 30 seconds)"), std::string::npos) << help;
  EXPECT_NE(help.find("random numbers (default: 1)"), std::string::npos) << help;
  EXPECT_NE(help.find("for - (default: standard error)"), std::string::npos) << help;
}
}  // namespace
