#include "hosts/common/script.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

TEST(Script, ParsesEveryCommandAndSortsByFrameKeepingFileOrder) {
  std::string err;
  auto s = Script::Parse(
      "# a lap\n"
      "10 axes 1 -0.5\n"
      "0 stick 0.3 0.2   # joystick\n"
      "\n"
      "10 key space\n"
      "5 press 100 200\n"
      "6 release 100 200\n"
      "7 tap 1.5 -2\n"
      "8 place Player 0 0\n"
      "9 remove NPC_0\n"
      "11 state out.json\n",
      "lap.txt", err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->commands.size(), 9u);
  EXPECT_EQ(s->commands[0].kind, ScriptCommand::Kind::Stick);
  EXPECT_FLOAT_EQ(s->commands[0].a, 0.3f);
  EXPECT_EQ(s->commands[6].kind, ScriptCommand::Kind::Axes) << "same frame: file order";
  EXPECT_EQ(s->commands[7].kind, ScriptCommand::Kind::Key);
  EXPECT_EQ(s->commands[7].text, "space");
  EXPECT_EQ(s->commands[4].text, "Player");
  EXPECT_FLOAT_EQ(s->commands[4].b, 0);
  EXPECT_EQ(s->commands[0].line, 3);
}

TEST(Script, MalformedLinesNameTheFileLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"x axes 1 1", "s.txt:1: expected a frame number (0 or more) first, got 'x'"},
      {"-3 axes 1 1", "s.txt:1: expected a frame number (0 or more) first, got '-3'"},
      {"\n\n4", "s.txt:3: expected a command after the frame number"},
      {"4 jump 1", "s.txt:1: expected a command (axes, stick, key, press, release, tap, pick, place, remove, state, click), got 'jump'"},
      {"4 axes 1", "s.txt:1: expected axes <vertical> <horizontal> (numbers)"},
      {"4 stick a b", "s.txt:1: expected stick <vertical> <horizontal> (numbers)"},
      {"4 axes nan 0", "s.txt:1: expected axes <vertical> <horizontal> (numbers)"},
      {"4 key", "s.txt:1: expected key <name>"},
      {"4 place Player 1", "s.txt:1: expected place <object-name> <x> <z>"},
      {"4 tap 1 2 3", "s.txt:1: expected tap <x> <z> (floor point)"},
      {"4 pick 1", "s.txt:1: expected pick <x> <z> (floor point)"},
      {"4 state", "s.txt:1: expected state <file>"},
      {"4 state /tmp/s.json", "s.txt:1: expected state <file> with a path inside the working folder, got '/tmp/s.json'"},
      {"4 state ../s.json", "s.txt:1: expected state <file> with a path inside the working folder, got '../s.json'"},
      {"4 state out/../../s.json", "s.txt:1: expected state <file> with a path inside the working folder"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(Script::Parse(c.text, "s.txt", err)) << c.text;
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << "for '" << c.text << "' got: " << err;
  }
}

TEST(Script, FormatReadsBack) {
  std::string err;
  auto s = Script::Parse("3 axes 0.25 -1\n4 tap 1.5 2\n4 pick -2.5 6.3\n5 key r\n6 place NPC_1 -3 4.5\n", "x", err);
  ASSERT_TRUE(s);
  std::string text;
  for (const auto& c : s->commands) text += Script::Format(c) + "\n";
  auto again = Script::Parse(text, "x", err);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->commands.size(), s->commands.size());
  for (std::size_t i = 0; i < s->commands.size(); ++i) {
    EXPECT_EQ(Script::Format(again->commands[i]), Script::Format(s->commands[i]));
    EXPECT_EQ(again->commands[i].a, s->commands[i].a);
  }
}

TEST(Script, ClickNamesAButtonByItsPath) {
  std::string err;
  auto s = Script::Parse("40 click Canvas/PanelPause/ResumeButton\n", "x", err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->commands[0].kind, ScriptCommand::Kind::Click);
  EXPECT_EQ(Script::Format(s->commands[0]), "40 click Canvas/PanelPause/ResumeButton");
  EXPECT_FALSE(Script::Parse("40 click\n", "x", err));
  EXPECT_EQ(err, "x:1: expected click <button-object-path>");
}

TEST(Script, AByteOrderMarkIsSkipped) {
  std::string err;
  auto s = Script::Parse("\xEF\xBB\xBF" "0 axes 1 0\n", "bom.txt", err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->commands.size(), 1u);
  EXPECT_EQ(s->commands[0].frame, 0);
}

TEST(Script, BinaryJunkIsEscapedInTheMessage) {
  struct Case {
    std::string text, message;
  } cases[] = {
      {"0 axes \x01\xff 0", "junk.txt:1: expected axes <vertical> <horizontal> (numbers), got '\\x01\\xff'"},
      {"\x80\x01 axes 1 0", "junk.txt:1: expected a frame number (0 or more) first, got '\\x80\\x01'"},
      {"3 jump\x1b[2J", "junk.txt:1: expected a command (axes, stick, key, press, release, tap, pick, place, remove, state, "
                        "click), got 'jump\\x1b[2J'"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Script::Parse(c.text, "junk.txt", err));
    EXPECT_EQ(err, c.message);
    for (unsigned char ch : err) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte " << int(ch) << " in: " << err;
  }
}

TEST(Script, NumbersTooSmallForAFloatReadAsTheNearestFloat) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"0 axes 1e-40 0", true}, {"0 axes -1e-45 0", true}, {"0 axes 1e-400 0", true},
               {"0 axes 1e40 0", false}, {"0 axes -1e39 0", false}, {"0 axes nan 0", false}};
  for (const Case& c : cases) {
    std::string err;
    auto s = Script::Parse(c.text, "n.txt", err);
    EXPECT_EQ(static_cast<bool>(s), c.ok) << c.text << ": " << err;
    if (s) {
      EXPECT_LT(std::abs(s->commands[0].a), 1e-37f) << c.text;
    }
  }
}

TEST(Script, AFolderIsNoScript) {
  const auto dir = std::filesystem::temp_directory_path();
  std::string err;
  EXPECT_FALSE(Script::Load(dir.string(), err));
  EXPECT_EQ(err, dir.string() + ": is a folder, not a script file");
}
