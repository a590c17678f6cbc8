/*
 * Checks how Debug turns a format and its arguments into a line, and which sinks get that line and
 * when. The fixture registers a MemorySink for the length of each test, and the tests compare the
 * lines it stored. Captured lines go to a list instead, until Replay sends them on.
 */
#include "platform/log/debug.hpp"
#include "platform/scene/scene.hpp"

#include <gtest/gtest.h>

#include <thread>

class DebugLog : public ::testing::Test {
 protected:
  void SetUp() override { Debug::AddSink(sink); }
  // Sinks are registered globally, so one left behind would go on collecting lines from later
  // tests.
  void TearDown() override { Debug::RemoveSink(sink); }
  std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
};

TEST_F(DebugLog, UsesTheGameTextForms) {
  Debug::Log("Loop area: {0}", 3.0f);
  Debug::Log("Loop area: {0}", 0.05f);
  Debug::Log("p={0} ok={1} {2}", Vec3(1.25f, 0.05f, -3.0f), true, false);
  // Vector parts get two decimals, and -0.001 must round to 0.00 without a minus sign. A bare
  // float keeps its short form, as 3 does above.
  Debug::Log("Tracing from index={0}, p={1}", 7, Vec3(-0.001f, 0, 12.345f));
  ASSERT_EQ(sink->lines.size(), 4u);
  EXPECT_EQ(sink->lines[0], "Loop area: 3");
  EXPECT_EQ(sink->lines[1], "Loop area: 0.05");
  EXPECT_EQ(sink->lines[2], "p=(1.25, 0.05, -3.00) ok=True False");
  EXPECT_EQ(sink->lines[3], "Tracing from index=7, p=(0.00, 0.00, 12.35)");
}

TEST_F(DebugLog, ObjectsPrintAsNameAndSerial) {
  Scene scene;
  GameObject& a = scene.CreateObject("Line");
  GameObject& b = scene.CreateObject("Line");
  // The cast gives the null a GameObject type, so it takes the same path as &b.
  Debug::Log("{0} {1} {2}", a, &b, static_cast<GameObject*>(nullptr));
  EXPECT_EQ(sink->lines.at(0), fmt::format("Line#{} Line#{} null", a.serial(), b.serial()));
  EXPECT_NE(a.serial(), b.serial());
}

TEST_F(DebugLog, PositionalPlaceholdersRepeat) {
  Debug::Log("{0}-{1}-{0}", 1, "x");
  EXPECT_EQ(sink->lines.at(0), "1-x-1");
}

TEST_F(DebugLog, WarningsAreLinesThatSinksCanTellApart) {
  // Overrides Write alone, so a warning must reach it as an ordinary line.
  struct PlainSink : LogSink {
    void Write(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
  };
  auto plain = std::make_shared<PlainSink>();
  Debug::AddSink(plain);
  Debug::Log("Tracing from index={0}", 3);
  Debug::LogWarning("Audio: no output device ({0}); playing on silently", "none");
  Debug::RemoveSink(plain);
  std::vector<std::string> both = {"Tracing from index=3", "Audio: no output device (none); playing on silently"};
  EXPECT_EQ(plain->lines, both);
  EXPECT_EQ(sink->lines, both);
  EXPECT_EQ(sink->warnings, std::vector<std::string>{both[1]});
}

TEST_F(DebugLog, CapturedLinesReachTheSinksOnlyWhenReplayedAndInTheirOrder) {
  Debug::Capture::Lines kept;
  {
    Debug::Capture capture(kept);
    Debug::Log("Csg: {0}", "cutter outline crosses itself");
    Debug::LogWarning("late {0}", 1);
  }
  Debug::Log("after");
  EXPECT_EQ(sink->lines, std::vector<std::string>{"after"}) << "nothing leaked while captured";
  // Capture on another thread leaves this one's lines alone.
  Debug::Capture::Lines other;
  // The join comes before the checks, so the other list is complete when read.
  std::thread([&] {
    Debug::Capture capture(other);
    Debug::Log("worker");
  }).join();
  // Replay keeps each line's kind: "late 1" is a warning again.
  Debug::Replay(kept);
  EXPECT_EQ(sink->lines, (std::vector<std::string>{"after", "Csg: cutter outline crosses itself", "late 1"}));
  EXPECT_EQ(sink->warnings, std::vector<std::string>{"late 1"});
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].first, "worker");
}
