/*
 * Parses command lines made from word lists and checks the fields they fill and the messages they
 * cause. Parse registers the common and the desktop options on a fresh ArgParser and returns its
 * message, which is empty on success.
 */
#include "hosts/desktop/desktop_options.hpp"

#include <gtest/gtest.h>

namespace {
// argv points into the strings of words, so words must not change while argv is in use, and a
// copied Args would still point at the original's strings. The first entry is the program name, as
// main receives it.
struct Args {
  std::vector<std::string> words;
  std::vector<char*> argv;
  explicit Args(std::vector<std::string> w) : words(std::move(w)) {
    argv.push_back(const_cast<char*>("pogosaw"));
    for (auto& s : words) argv.push_back(s.data());
  }
  int argc() const { return static_cast<int>(argv.size()); }
};

std::string Parse(std::vector<std::string> words, RunOptions& run, DesktopOptions& d) {
  ArgParser p;
  AddCommonOptions(p, run);
  AddDesktopOptions(p, d);
  Args a(std::move(words));
  return p.Parse(a.argc(), a.argv.data());
}

TEST(DesktopOptions, WindowSizesReadAsWidthByHeight) {
  auto s = ParseWindowSize("800x600");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 800);
  EXPECT_EQ(s->height, 600);
  EXPECT_TRUE(ParseWindowSize("1080X1920"));
  // "10x10" and "99999x100" are well formed but out of range, and "8OOx600" has letters O where
  // zeros belong.
  for (const char* bad : {"", "800", "800x", "x600", "800x600x2", "-800x600", "10x10", "99999x100", "8OOx600"})
    EXPECT_FALSE(ParseWindowSize(bad)) << bad;
}

TEST(DesktopOptions, EveryOptionLandsInItsField) {
  RunOptions run;
  DesktopOptions d;
  EXPECT_EQ(Parse({"--size", "720x1280", "--fullscreen", "--screenshot", "a.png", "--record", "r.txt", "--stats",
                   "--frames", "12", "--level", "4"},
                  run, d),
            "");
  EXPECT_EQ(d.width, 720);
  EXPECT_EQ(d.height, 1280);
  EXPECT_TRUE(d.fullscreen);
  EXPECT_EQ(d.screenshot, "a.png");
  EXPECT_EQ(d.record, "r.txt");
  EXPECT_TRUE(d.stats);
  EXPECT_EQ(run.frames, 12);
  EXPECT_EQ(run.level, 4);
}

TEST(DesktopOptions, DefaultsAreAPortraitWindowAndNoExtras) {
  // Nothing is parsed here: the defaults come from the struct itself.
  DesktopOptions d;
  EXPECT_EQ(d.width, 540);
  EXPECT_EQ(d.height, 960);
  EXPECT_FALSE(d.fullscreen);
  EXPECT_TRUE(d.screenshot.empty());
  EXPECT_TRUE(d.record.empty());
}

TEST(DesktopOptions, BadValuesGiveOneSentenceNamingTheOption) {
  RunOptions run;
  DesktopOptions d;
  std::string err = Parse({"--size", "big"}, run, d);
  EXPECT_NE(err.find("--size"), std::string::npos) << err;
  // The message also has to show a valid size as an example.
  EXPECT_NE(err.find("540x960"), std::string::npos) << err;
  err = Parse({"--screenshot", ""}, run, d);
  EXPECT_NE(err.find("--screenshot"), std::string::npos) << err;
  // A plain flag does not accept a value.
  err = Parse({"--fullscreen=yes"}, run, d);
  EXPECT_NE(err.find("--fullscreen"), std::string::npos) << err;
}
}  // namespace
