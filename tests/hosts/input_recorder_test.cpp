/*
 * Checks that live input turns into script commands which replay the same way. The stick is handed
 * over before a frame and the axes after it, and either is recorded only on a change; keys and
 * pointer events wait for the next BeforeFrame and take its number. Text puts the commands under
 * comment lines giving the seed, level and frame count, which Script::Parse skips and ReadHeader
 * reads back.
 */
#include "hosts/common/input_recorder.hpp"

#include <gtest/gtest.h>

namespace {
// Formats the commands in recorded order as script lines, so a test can compare order, frame
// numbers and values at once.
std::vector<std::string> Lines(const InputRecorder& r) {
  std::vector<std::string> out;
  for (const ScriptCommand& c : r.commands()) out.push_back(Script::Format(c));
  return out;
}

// The stick counts as centred at the start, so frame 0 records nothing, and frame 2 repeats frame
// 1. The return to the centre in frame 3 has to be recorded, or a replay would go on steering.
TEST(InputRecorder, StickIsRecordedBeforeTheFrameThatReadsItAndOnlyWhenItMoves) {
  InputRecorder r;
  r.BeforeFrame(0, {});
  r.BeforeFrame(1, {.horizontal = -0.25f, .vertical = 0.5f});
  r.BeforeFrame(2, {.horizontal = -0.25f, .vertical = 0.5f});
  r.BeforeFrame(3, {});
  // The script gives the vertical value first.
  EXPECT_EQ(Lines(r), (std::vector<std::string>{"1 stick 0.5 -0.25", "3 stick 0 0"}));
}

TEST(InputRecorder, AxesAreRecordedAfterTheFrameThatReadThemWhenTheyChange) {
  InputRecorder r;
  r.AfterFrame(0, {});
  r.AfterFrame(1, {.horizontal = -0.5f, .vertical = 0.1f});
  // Only the vertical value changes here, yet the command carries both, as one axes line always
  // sets the pair.
  r.AfterFrame(2, {.horizontal = -0.5f, .vertical = 0.2f});
  r.AfterFrame(3, {.horizontal = -0.5f, .vertical = 0.2f});
  EXPECT_EQ(Lines(r), (std::vector<std::string>{"1 axes 0.1 -0.5", "2 axes 0.2 -0.5"}));
}

TEST(InputRecorder, KeysAndPointerEventsHappenInTheNextFrameInArrivalOrder) {
  InputRecorder r;
  r.BeforeFrame(0, {});
  // Frame 0 has already begun, so these events belong to frame 1.
  r.Key("space");
  r.Key("w");  // steering keys reach the script as axes
  r.Press({270.5f, 480});
  r.Release({271, 470.25f});
  r.BeforeFrame(1, {});
  EXPECT_EQ(Lines(r), (std::vector<std::string>{"1 key space", "1 press 270.5 480", "1 release 271 470.25"}));
}

TEST(InputRecorder, ReplayedCommandsPassExceptThoseTheReadingsCover) {
  InputRecorder r;
  ScriptCommand tap;
  tap.kind = ScriptCommand::Kind::Tap;
  tap.a = 1.5f;
  tap.b = -2;
  tap.frame = 5;
  // Copies of the tap, so the three commands share frame and numbers and only the kind can decide
  // which of them is kept. Axes come back through AfterFrame's readings and would otherwise appear
  // twice; a state command asks for a snapshot and is no input.
  ScriptCommand axes = tap, state = tap;
  axes.kind = ScriptCommand::Kind::Axes;
  state.kind = ScriptCommand::Kind::State;
  state.text = "mid.json";
  r.Pass(axes);
  r.Pass(tap);
  r.Pass(state);
  r.BeforeFrame(5, {});
  EXPECT_EQ(Lines(r), (std::vector<std::string>{"5 tap 1.5 -2"}));
}

TEST(InputRecorder, TextParsesBackToTheSameCommands) {
  InputRecorder r;
  // 0.1, 0.3 and a third have no exact binary form, so printing too few digits would bring back a
  // different float.
  r.BeforeFrame(0, {.horizontal = 0.1f, .vertical = 0.3f});
  r.AfterFrame(0, {.horizontal = -0.1f, .vertical = 1.0f / 3.0f});
  r.Key("r");
  r.Key("left shift");  // a key name with a space in it
  // The stick has not moved since frame 0, so this call adds no stick command and only gives the
  // two waiting keys their frame, 1.
  r.BeforeFrame(1, {.horizontal = 0.1f, .vertical = 0.3f});
  std::string err;
  auto parsed = Script::Parse(r.Text(), "rec", err);
  ASSERT_TRUE(parsed) << err;
  // The loop indexes both lists by the same i, so unequal lengths have to stop the test first.
  ASSERT_EQ(parsed->commands.size(), r.commands().size());
  for (std::size_t i = 0; i < parsed->commands.size(); ++i) {
    EXPECT_EQ(parsed->commands[i].frame, r.commands()[i].frame);
    EXPECT_EQ(parsed->commands[i].kind, r.commands()[i].kind);
    EXPECT_EQ(parsed->commands[i].a, r.commands()[i].a);  // exact: floats print round-trip
    EXPECT_EQ(parsed->commands[i].b, r.commands()[i].b);
    EXPECT_EQ(parsed->commands[i].text, r.commands()[i].text);
  }
}

TEST(InputRecorder, TheFirstLineSaysHowToReplayFromTheSameStart) {
  InputRecorder r;
  r.SetStart(1234, 3);
  r.Key("space");
  // The frame number comes from the caller, so the key gets 7 although no earlier frame was
  // reported.
  r.BeforeFrame(7, {});
  std::string text = r.Text();
  EXPECT_EQ(text.substr(0, text.find('\n')), "# seed 1234, level 3: replay with --seed 1234 --level 3");
  std::string err;
  auto parsed = Script::Parse(text, "rec", err);
  ASSERT_TRUE(parsed) << err;
  ASSERT_EQ(parsed->commands.size(), 1u) << "the first line is a comment";
  EXPECT_EQ(parsed->commands[0].frame, 7);
}

TEST(InputRecorder, SaveToAMissingFolderFailsNamingTheFile) {
  InputRecorder r;
  std::string err;
  EXPECT_FALSE(r.Save("/nonexistent-folder/rec.txt", err));
  EXPECT_NE(err.find("/nonexistent-folder/rec.txt"), std::string::npos);
}
}  // namespace

namespace {
TEST(InputRecorder, TheHeaderSaysTheStartAndTheFramesPlayed) {
  InputRecorder r("the page");
  // This seed is above 4294967295, so keeping it in 32 bits anywhere between SetStart and
  // ReadHeader would change it.
  r.SetStart(987654321012, 4);
  for (int f = 0; f < 3; ++f) {
    r.BeforeFrame(f, {});
    r.AfterFrame(f, {});
  }
  const std::string text = r.Text();
  EXPECT_NE(text.find("# 3 frames: replay with --frames 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("recorded by the page"), std::string::npos) << text;
  auto header = InputRecorder::ReadHeader(text);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->seed, 987654321012u);
  EXPECT_EQ(header->level, 4);
  EXPECT_EQ(header->frames, 3);
}

TEST(InputRecorder, ReadHeaderTakesOnlyWellFormedLines) {
  // A missing or unreadable frames line gives an empty frames value and does not spoil the header,
  // while a fault in the seed and level line rejects it whole. That line needs a colon straight
  // after the level number, and Windows line ends are accepted.
  struct Case {
    const char* text;
    bool found;
    int level;
    std::optional<int> frames;
  };
  const Case cases[] = {
      {"# seed 5, level 2: replay with --seed 5 --level 2\r\n# 40 frames: replay\r\n1 stick 0 0\r\n", true, 2, 40},
      {"# seed 5, level 2: replay\n", true, 2, std::nullopt},  // a recording from before the frames line
      {"1 stick 0 0\n", false, 0, std::nullopt},
      {"# seed x, level 2: replay\n", false, 0, std::nullopt},
      {"# seed 5, level: replay\n", false, 0, std::nullopt},
      {"# seed 99999999999999999999999, level 1: replay\n", false, 0, std::nullopt},  // past 64 bits
      {"# seed 5, level 2 and more\n", false, 0, std::nullopt},
      {"# seed 5, level 2: a\n# many frames: b\n", true, 2, std::nullopt},
      {"", false, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    auto h = InputRecorder::ReadHeader(c.text);
    EXPECT_EQ(h.has_value(), c.found) << c.text;
    // In rows where no header is expected, level and frames are not compared.
    if (h && c.found) {
      EXPECT_EQ(h->level, c.level) << c.text;
      EXPECT_EQ(h->frames, c.frames) << c.text;
    }
  }
}
}  // namespace
