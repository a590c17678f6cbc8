/*
 * Sends haptic requests through the service and checks three outcomes: the record it keeps, the
 * rumble the backend receives and the lines it logs. The fixture gives each test a new service, a
 * backend that stores its calls and a log sink. The frame number is set from outside and stamped
 * on the requests that follow. The final test covers the static facade, which reaches whichever
 * service is current.
 */
#include "platform/haptics/haptics.hpp"

#include "platform/haptics/haptic.hpp"
#include "platform/log/debug.hpp"

#include <gtest/gtest.h>

namespace {
// Stores calls in arrival order, so an index in calls matches the order of the accepted requests.
struct FakeBackend : HapticsBackend {
  struct Call {
    float strength, seconds;
  };
  void Rumble(float strength, float seconds) override { calls.push_back({strength, seconds}); }
  std::vector<Call> calls;
};

using Impact = Haptics::ImpactKind;
using Notification = Haptics::NotificationKind;
using Type = Haptics::Type;

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    haptics.SetBackend(backend);
    Debug::AddSink(log);
  }
  // Sinks are registered globally, so without this the sink would go on collecting lines from
  // later tests.
  void TearDown() override { Debug::RemoveSink(log); }

  Haptics haptics;
  std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
  std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(HapticsTest, RecordsEachRequestWithTheEnginesFrame) {
  haptics.SetFrame(3);
  haptics.Impact(Impact::Medium);
  haptics.SetFrame(7);
  haptics.Notification(Notification::Warning);
  haptics.Pulse();
  // The middle number is the kind's index: Medium and Warning are both 1, and a pulse has 0. The
  // last two requests share frame 7 because the frame number stays until it is set again.
  EXPECT_EQ(haptics.requests(), (std::vector<Haptics::Request>{
                                     {Type::Impact, 1, 3}, {Type::Notification, 1, 7}, {Type::Pulse, 0, 7}}));
  haptics.ClearRequests();
  EXPECT_TRUE(haptics.requests().empty());
}

TEST_F(HapticsTest, TheRecordKeepsTheLatestRequestsOnly) {
  const int requests = 30000;
  for (int f = 0; f < requests; ++f) {
    // One request per frame makes the frame number equal to the request's index, which the checks
    // below depend on.
    haptics.SetFrame(f);
    haptics.Pulse();
  }
  const auto& r = haptics.requests();
  EXPECT_GE(r.size(), Haptics::kRequestsKept);
  // The record may grow past kRequestsKept but stays below twice that, so old entries need not be
  // dropped one at a time.
  EXPECT_LT(r.size(), 2 * Haptics::kRequestsKept);
  EXPECT_EQ(r.back().frame, requests - 1);
  // If 5000 entries were left, the first would have to be frame 25000 and the last 29999. Any hole
  // in between would shift the first one.
  EXPECT_EQ(r.front().frame, requests - static_cast<std::int64_t>(r.size())) << "no gap in what is kept";
  EXPECT_EQ(haptics.requestsDropped() + static_cast<std::int64_t>(r.size()), requests);
  EXPECT_EQ(backend->calls.size(), static_cast<std::size_t>(requests)) << "every request still reaches the backend";
}

// The second number indexes the kind within its type. Index 9 is outside the range and still
// yields a text, so a bad request can be printed.
TEST_F(HapticsTest, RequestNamesReadAsText) {
  struct Case {
    Haptics::Request request;
    const char* name;
  } cases[] = {
      {{Type::Impact, 0}, "impact light"},        {{Type::Impact, 2}, "impact heavy"},
      {{Type::Notification, 0}, "notification success"}, {{Type::Notification, 2}, "notification error"},
      {{Type::Pulse, 0}, "pulse"},
      {{Type::Impact, 9}, "impact unknown"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.request.Name(), c.name);
}

TEST_F(HapticsTest, EachRequestRumblesTheBackendOnceHarderForHeavierKinds) {
  haptics.Impact(Impact::Light);
  haptics.Impact(Impact::Medium);
  haptics.Impact(Impact::Heavy);
  haptics.Notification(Notification::Success);
  haptics.Notification(Notification::Warning);
  haptics.Notification(Notification::Error);
  haptics.Pulse();
  ASSERT_EQ(backend->calls.size(), 7u);
  // Compares neighbours within one family: calls 0 to 2 are impacts and 3 to 5 notifications.
  // Index 3 is left out because it would compare a notification with an impact.
  for (std::size_t i : {1u, 2u, 4u, 5u}) {
    EXPECT_GT(backend->calls[i].strength, backend->calls[i - 1].strength);
    EXPECT_GT(backend->calls[i].seconds, backend->calls[i - 1].seconds);
  }
  for (const FakeBackend::Call& c : backend->calls) {
    EXPECT_GT(c.strength, 0.0f);
    EXPECT_LE(c.strength, 1.0f);
    EXPECT_GT(c.seconds, 0.0f);
  }
  EXPECT_EQ(backend->calls[6].strength, Haptics::kPulse.strength);
  EXPECT_EQ(backend->calls[6].seconds, Haptics::kPulse.seconds);
}

TEST_F(HapticsTest, UnknownKindIsRefusedWithALogLine) {
  // The casts make values outside the enums, one above and one below the range. Each must leave no
  // record and no rumble, only its log line.
  haptics.Impact(static_cast<Impact>(5));
  haptics.Notification(static_cast<Notification>(-1));
  EXPECT_TRUE(haptics.requests().empty());
  EXPECT_TRUE(backend->calls.empty());
  ASSERT_EQ(log->lines.size(), 2u);
  EXPECT_EQ(log->lines[0], "Haptics: unknown impact kind 5");
  EXPECT_EQ(log->lines[1], "Haptics: unknown notification kind -1");
  // The lookup itself answers an unknown kind with zero strength.
  EXPECT_EQ(Haptics::RumbleFor(static_cast<Impact>(5)).strength, 0.0f);
}

TEST_F(HapticsTest, WithoutABackendRequestsAreStillRecorded) {
  // A separate service, since the fixture's own already has a backend.
  Haptics bare;
  bare.Impact(Impact::Heavy);
  bare.Pulse();
  EXPECT_EQ(bare.requests().size(), 2u);
}

TEST(Haptic, FacadeForwardsToTheCurrentServiceOnly) {
  Haptic::Pulse();  // no service: nothing happens
  {
    Haptics haptics;
    Haptics::SetCurrent(&haptics);
    Haptic::Impact(Haptics::ImpactKind::Light);
    Haptic::Notification(Haptics::NotificationKind::Error);
    Haptic::Pulse();
    // ASSERT stops the test here if the count is wrong, so the index below stays in range.
    ASSERT_EQ(haptics.requests().size(), 3u);
    EXPECT_EQ(haptics.requests()[1].Name(), "notification error");
  }
  // The service went out of scope while it was current, and its destruction must clear the
  // pointer. Otherwise the next Pulse would use a dead object.
  EXPECT_EQ(Haptics::current(), nullptr);
  Haptic::Pulse();
}
}  // namespace
