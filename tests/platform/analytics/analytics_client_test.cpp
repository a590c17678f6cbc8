/*
 * Exercises AnalyticsClient through three views of the same calls: the events it holds in memory,
 * the JSON lines it writes to a file, and the warnings it sends to Debug. The fixture gives each
 * test its own folder and a MemorySink that catches the log. A test builds a client, may set a
 * stamp callback that supplies frame and time, reports games, then reads the file back with
 * ReadLines. The last test goes through the static Analytics calls, which reach a client only
 * between SetCurrent(&client) and SetCurrent(nullptr).
 */
#include "platform/analytics/analytics_client.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/log/debug.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {
using nlohmann::json;

class AnalyticsClientTest : public ::testing::Test {
 protected:
  // The sink is added and removed around every test, so a line logged by one test cannot be
  // counted by another.
  void SetUp() override { Debug::AddSink(log); }
  void TearDown() override { Debug::RemoveSink(log); }

  std::filesystem::path File() const { return dir.path / "analytics.jsonl"; }

  // Clients are locals of the test bodies, so they are destroyed before this member removes the
  // folder they wrote into.
  TempDir dir;
  std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(AnalyticsClientTest, WritesOneExactLinePerEvent) {
  AnalyticsClient client(File());
  AnalyticsStamp now{0, 0.0};
  // The lambda captures now by reference, so assigning to now changes the stamp of the next event
  // without setting the callback again.
  client.SetStamp([&] { return now; });
  client.GameStarted("Level_3");
  now = {95, 3.125};
  client.GameFinished("Win_Level_3", true, 1.0);
  now = {180, 6.0};
  client.GameFinished("Fail_Level_3", false, 0.0);

  std::vector<std::string> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 3u);
  // The comparison is on raw text, so it pins key order and number format as well as values. The
  // times 0.0, 3.125 and 6.0 are exact in binary, which keeps their printed form short and
  // predictable.
  EXPECT_EQ(lines[0], R"({"event":"game_started","level":"Level_3","frame":0,"time":0.0})");
  EXPECT_EQ(lines[1], R"({"event":"game_finished","level":"Win_Level_3",)"
                      R"("completed":true,"score":1.0,"frame":95,"time":3.125})");
  EXPECT_EQ(lines[2], R"({"event":"game_finished","level":"Fail_Level_3",)"
                      R"("completed":false,"score":0.0,"frame":180,"time":6.0})");
  EXPECT_TRUE(client.saved());
  EXPECT_TRUE(log->lines.empty());
}

TEST_F(AnalyticsClientTest, LinesParseBackToTheEventsInMemory) {
  AnalyticsClient client(File());
  std::int64_t frame = 0;
  // Frame 31 gives 31 / 30.0 = 1.0333..., which has no exact binary form. The equality check on
  // time below therefore passes only if the file holds enough digits to restore the same double.
  client.SetStamp([&] { return AnalyticsStamp{frame, frame / 30.0}; });
  client.GameStarted("Level_1");
  frame = 31;
  client.GameFinished("Win_Level_1", true, 1.0);

  std::vector<std::string> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), client.events().size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const AnalyticsEvent& e = client.events()[i];
    json j = json::parse(lines[i]);
    EXPECT_EQ(j["event"], e.name);
    EXPECT_EQ(j["level"], e.level);
    EXPECT_EQ(j["frame"], e.stamp.frame);
    EXPECT_EQ(j["time"].get<double>(), e.stamp.gameTime);
  }
  // A started game has no result, so the key must be absent rather than false.
  EXPECT_FALSE(json::parse(lines[0]).contains("completed"));
  EXPECT_EQ(json::parse(lines[1])["completed"], true);
  EXPECT_EQ(client.events()[1].stamp.frame, 31);
}

// Each braced block stands for one run: its temporary client is gone before the next one opens the
// same file, so the second line shows that opening keeps what was there.
TEST_F(AnalyticsClientTest, AppendsAfterEarlierRuns) {
  { AnalyticsClient(File()).GameStarted("Level_1"); }
  { AnalyticsClient(File()).GameStarted("Level_2"); }
  std::vector<std::string> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[1])["level"], "Level_2");
}

TEST_F(AnalyticsClientTest, PartialLineFromACrashIsNotJoinedToTheNext) {
  {
    // The text has no closing brace and no newline. The block closes the stream, so the fragment
    // is on disk before the client opens the file.
    std::ofstream out(File(), std::ios::binary);
    out << R"({"event":"game_started","level":"Lev)";
  }
  AnalyticsClient client(File());
  client.GameStarted("Level_2");
  std::vector<std::string> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(json::parse(lines[1])["level"], "Level_2");
}

TEST_F(AnalyticsClientTest, MissingFolderIsCreated) {
  AnalyticsClient client(dir.path / "data" / "analytics.jsonl");
  client.GameStarted("Level_1");
  EXPECT_EQ(ReadLines(dir.path / "data" / "analytics.jsonl").size(), 1u);
}

TEST_F(AnalyticsClientTest, UnwritableFileLogsAndKeepsTheEvent) {
  // A folder already holding the file's name makes opening it for writing fail, without relying on
  // file permissions.
  std::filesystem::create_directory(File());
  AnalyticsClient client(File());
  client.GameStarted("Level_1");
  EXPECT_FALSE(client.saved());
  ASSERT_EQ(client.events().size(), 1u);
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_TRUE(log->lines[0].starts_with("Analytics: cannot open " + File().string())) << log->lines[0];
  // Comparing the two lists shows that the one logged line went out as a warning.
  EXPECT_EQ(log->warnings, log->lines) << "a lost event is a warning, shown where warnings are";
}

TEST_F(AnalyticsClientTest, NonFiniteScoreIsRecordedAsZero) {
  AnalyticsClient client(File());
  // JSON has no way to write NaN or infinity as a number, so both are replaced by 0, in memory and
  // in the file, with one log line for each.
  client.GameFinished("Win_Level_1", true, std::numeric_limits<double>::quiet_NaN());
  client.GameFinished("Win_Level_1", true, std::numeric_limits<double>::infinity());
  ASSERT_EQ(client.events().size(), 2u);
  EXPECT_EQ(client.events()[0].score, 0.0);
  EXPECT_EQ(client.events()[1].score, 0.0);
  for (const std::string& line : ReadLines(File())) EXPECT_EQ(json::parse(line)["score"], 0.0);
  EXPECT_EQ(log->lines.size(), 2u);
  EXPECT_TRUE(log->Contains("Analytics: score nan of Win_Level_1 is not a number; recorded as 0"));
}

TEST_F(AnalyticsClientTest, LevelNameThatIsNotUtf8StillWritesAParseableLine) {
  AnalyticsClient client(File());
  // The byte 0xff can't occur in UTF-8 and must come back as U+FFFD, the bytes ef bf bd. The quote
  // and newline have to be escaped in the file, or this one event would break its string or spread
  // over two lines.
  client.GameStarted("Level_\xff\"1\n");
  std::vector<std::string> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(json::parse(lines[0])["level"], "Level_\xef\xbf\xbd\"1\n");
}

TEST_F(AnalyticsClientTest, DebugFlagMirrorsEventsToTheLog) {
  // Built without a path and without a stamp callback, so the mirrored line below carries frame 0
  // and time 0.0.
  AnalyticsClient client;
  client.GameStarted("Level_1");
  EXPECT_TRUE(log->lines.empty());
  client.SetDebug(true);
  client.GameStarted("Level_2");
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0], R"(Analytics: {"event":"game_started","level":"Level_2","frame":0,"time":0.0})");
}

TEST_F(AnalyticsClientTest, MemoryClientKeepsEventsAndWritesNothing) {
  AnalyticsClient client;
  client.GameFinished("Fail_Level_4", false, 0.0);
  ASSERT_EQ(client.events().size(), 1u);
  EXPECT_EQ(client.events()[0].name, "game_finished");
  EXPECT_EQ(client.events()[0].level, "Fail_Level_4");
  EXPECT_FALSE(client.events()[0].completed);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(Analytics, FacadeForwardsToCurrentClientOnly) {
  Analytics::GameStarted("Level_1");  // no client: nothing happens
  AnalyticsClient client;
  AnalyticsClient::SetCurrent(&client);
  Analytics::GameStarted("Level_2");
  Analytics::GameFinished("Win_Level_2", true, 1.0);
  // The current client is a pointer to a local, so it is cleared before that local goes out of
  // scope.
  AnalyticsClient::SetCurrent(nullptr);
  Analytics::GameStarted("Level_3");
  ASSERT_EQ(client.events().size(), 2u);
  EXPECT_EQ(client.events()[0].level, "Level_2");
  EXPECT_EQ(client.events()[1].level, "Win_Level_2");
}
}  // namespace
