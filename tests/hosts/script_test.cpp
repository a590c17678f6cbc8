/*
 * Checks the text form of scripts in both directions and the reading of script files. Parse turns
 * text into commands or returns nothing and fills err; the name it is given only labels the
 * messages, which start with name and line. Format writes one command back as a line that Parse
 * must read as the same command. Load takes a path, and its refusals name the file without a line,
 * since they concern the file as a whole. The tests share no state, and where a result is used, it
 * is asserted first because a failed parse has no commands to look at.
 */
#include "hosts/common/script.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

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
  // The commands sort to frames 0, 5, 6, 7, 8, 9, 10, 10, 11: the stick written third comes first,
  // the place of frame 8 is at index 4, and the two of frame 10 are at 6 and 7.
  EXPECT_EQ(s->commands[0].kind, ScriptCommand::Kind::Stick);
  EXPECT_FLOAT_EQ(s->commands[0].a, 0.3f);
  EXPECT_EQ(s->commands[6].kind, ScriptCommand::Kind::Axes) << "same frame: file order";
  EXPECT_EQ(s->commands[7].kind, ScriptCommand::Kind::Key);
  EXPECT_EQ(s->commands[7].text, "space");
  EXPECT_EQ(s->commands[4].text, "Player");
  EXPECT_FLOAT_EQ(s->commands[4].b, 0);
  // The line is the one in the text, with comment lines counted, and it survives the sorting.
  EXPECT_EQ(s->commands[0].line, 3);
}

TEST(Script, MalformedLinesNameTheFileLineAndWhatWasExpected) {
  // The rows sit on both sides of limits. Frame 1000000000 would fit a 32-bit int but is still
  // refused, as the range ends at nine digits. A path may not leave the working folder by a
  // leading slash, by a leading .. or by climbing out halfway, as in out/../../s.json.
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"x axes 1 1", "s.txt:1: expected a frame number (0 to 999999999) first, got 'x'"},
      {"-3 axes 1 1", "s.txt:1: expected a frame number (0 to 999999999) first, got '-3'"},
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
      // Frame numbers that would not fit an int.
      {"2147483648 axes 1 1", "s.txt:1: expected a frame number (0 to 999999999) first, got '2147483648'"},
      {"1000000000 key a", "s.txt:1: expected a frame number (0 to 999999999) first, got '1000000000'"},
      {"99999999999999999999 key a", "s.txt:1: expected a frame number (0 to 999999999) first"},
      // Places beyond the arena's reach would turn the physics' positions into NaN.
      {"4 place Player 3.4e38 0", "s.txt:1: expected place <object-name> <x> <z>, with x and z from -1000 to 1000"},
      {"4 place Player 0 -1000.5", "s.txt:1: expected place <object-name> <x> <z>, with x and z from -1000 to 1000"},
      {"1 key a\n4 remove \"NPC 0", "s.txt:2: expected a closing '\"' after the quoted name"},
      {"4 state /tmp/s.json", "s.txt:1: expected state <file> with a path inside the working folder, got '/tmp/s.json'"},
      {"4 state ../s.json", "s.txt:1: expected state <file> with a path inside the working folder, got '../s.json'"},
      {"4 state out/../../s.json", "s.txt:1: expected state <file> with a path inside the working folder"},
  };
  for (const auto& c : cases) {
    std::string err;
    EXPECT_FALSE(Script::Parse(c.text, "s.txt", err)) << c.text;
    // rfind with position 0 can only match at the start, so the row gives the beginning of the
    // message and a tail such as ", got '...'" may follow.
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
    // The second number of a command is compared through its text alone; 6.3, which no float holds
    // exactly, must therefore come out with the same digits after a second reading.
    EXPECT_EQ(Script::Format(again->commands[i]), Script::Format(s->commands[i]));
    EXPECT_EQ(again->commands[i].a, s->commands[i].a);
  }
}

TEST(Script, NamesWithSpacesAreQuotedAndReadBack) {
  std::string err;
  auto s = Script::Parse("1 place \"Big Rider\" 999.5 -1000\n"
                         "2 remove \"say \\\"hi\\\" # not a comment\"  # a comment\n"
                         "3 click \"Canvas/Panel Pause/Resume\"\n"
                         "4 key \"\"\n",
                         "q.txt", err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->commands.size(), 4u);
  EXPECT_EQ(s->commands[0].text, "Big Rider");
  EXPECT_FLOAT_EQ(s->commands[0].a, 999.5f);
  // Inside quotes a backslash keeps the quote mark as part of the name and # is an ordinary
  // character; only the # after the closing quote starts a comment.
  EXPECT_EQ(s->commands[1].text, "say \"hi\" # not a comment");
  EXPECT_EQ(s->commands[2].text, "Canvas/Panel Pause/Resume");
  // An empty name is accepted when it is written as a pair of quotes, while key with nothing after
  // it is refused.
  EXPECT_EQ(s->commands[3].text, "");
  EXPECT_EQ(Script::Format(s->commands[0]), "1 place \"Big Rider\" 999.5 -1000");
  // Each command is written and parsed alone, so it is at index 0 of its own script. Without
  // quotes, Big Rider would come back as two words.
  for (const ScriptCommand& c : s->commands) {
    auto again = Script::Parse(Script::Format(c), "q.txt", err);
    ASSERT_TRUE(again) << Script::Format(c) << ": " << err;
    EXPECT_EQ(again->commands[0].text, c.text);
  }
  EXPECT_EQ(Script::Format(Script::Parse("5 key space", "q.txt", err)->commands[0]), "5 key space") << "plain names stay bare";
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
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: in one piece, \xBF and the 0 of the frame number would be read as one escape.
  auto s = Script::Parse("\xEF\xBB\xBF" "0 axes 1 0\n", "bom.txt", err);
  ASSERT_TRUE(s) << err;
  ASSERT_EQ(s->commands.size(), 1u);
  EXPECT_EQ(s->commands[0].frame, 0);
}

TEST(Script, BinaryJunkIsEscapedInTheMessage) {
  // Bytes outside printable ASCII have to appear as \x and two digits. The last row holds a
  // terminal sequence that would clear the screen if the message were printed raw.
  struct Case {
    std::string text, message;
  } cases[] = {
      {"0 axes \x01\xff 0", "junk.txt:1: expected axes <vertical> <horizontal> (numbers), got '\\x01\\xff'"},
      {"\x80\x01 axes 1 0", "junk.txt:1: expected a frame number (0 to 999999999) first, got '\\x80\\x01'"},
      {"3 jump\x1b[2J", "junk.txt:1: expected a command (axes, stick, key, press, release, tap, pick, place, remove, state, "
                        "click), got 'jump\\x1b[2J'"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Script::Parse(c.text, "junk.txt", err));
    EXPECT_EQ(err, c.message);
    // The loop variable is unsigned so that a byte such as 0xff counts as 255 and not as a
    // negative number.
    for (unsigned char ch : err) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "raw byte " << int(ch) << " in: " << err;
  }
}

TEST(Script, NumbersTooSmallForAFloatReadAsTheNearestFloat) {
  // 1e-40 and -1e-45 lie below the smallest normal float, and 1e-400 is too small even for a
  // double, yet all are accepted. 1e40 and -1e39 are beyond the largest float, about 3.4e38, and
  // are refused. Standard conversions can report both ends as out of range, so the parser has to
  // tell them apart.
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

TEST(Script, OnlyAPlainFileOfBoundedSizeIsRead) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("pogosaw-script-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string fifo = (dir / "fifo").string(), big = (dir / "big.txt").string();
  // Opening a fifo for reading normally blocks until somebody writes, so a Load that opened first
  // and looked later would hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  { std::ofstream(big) << "0 axes 1 0\n"; }
  // One byte over the limit; resize_file fills the added length with zero bytes.
  fs::resize_file(big, Script::kMaxScriptBytes + 1);
  struct Case {
    std::string path, message;
  } cases[] = {
      {fifo, fifo + ": is not a regular file (a script is read from a plain file)"},  // no wait for a writer
      {"/dev/zero", "/dev/zero: is not a regular file (a script is read from a plain file)"},
      {big, big + ": is larger than 16 MiB, the most a script may be"},
      {(dir / "missing.txt").string(), (dir / "missing.txt").string() + ": cannot open the script file"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Script::Load(c.path, err)) << c.path;
    EXPECT_EQ(err, c.message);
  }
  {
    // At the limit it is read: one command, then a comment filling the rest.
    std::string text = "0 axes 1 0\n#";
    // The 12 characters of the start are kept and dots extend the comment to one byte below the
    // limit; the line break written next makes the size exact.
    text.resize(Script::kMaxScriptBytes - 1, '.');
    // Binary mode keeps the line break one byte on every platform. The stream is a temporary that
    // closes at the end of the statement, so the size read next is the full one.
    std::ofstream(big, std::ios::binary | std::ios::trunc) << text << "\n";
  }
  ASSERT_EQ(fs::file_size(big), Script::kMaxScriptBytes);
  std::string err;
  auto s = Script::Load(big, err);
  ASSERT_TRUE(s) << err;
  EXPECT_EQ(s->commands.size(), 1u);
  fs::remove_all(dir);
}

TEST(Script, AFolderIsNoScript) {
  const auto dir = std::filesystem::temp_directory_path();
  std::string err;
  EXPECT_FALSE(Script::Load(dir.string(), err));
  // A folder gets a message of its own, apart from the one for fifos and devices.
  EXPECT_EQ(err, dir.string() + ": is a folder, not a script file");
}
