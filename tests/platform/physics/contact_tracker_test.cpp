/*
 * Drives ContactTracker through whole steps: Begin opens one, Add takes the touches found, and
 * Finish compares them with the step before and gives Enter, Stay and Exit events. The pairs
 * remembered between steps are the state under test, so most tests run two or more steps on one
 * tracker.
 */
#include "platform/physics/contact_tracker.hpp"

#include <gtest/gtest.h>

namespace {

using Phase = ContactTracker::Phase;

ContactTracker::Touch Pair(ObjectId a, ObjectId b, float normalY = 1) {
  ContactTracker::Touch t;
  t.a.key = a;
  t.b.key = b;
  t.normal = Vec3(0, normalY, 0);
  return t;
}

// Keeps just phase and keys, so whole event lists compare with ==; decltype(Summary({})) in the
// tests spells this return type.
std::vector<std::pair<Phase, std::pair<ObjectId, ObjectId>>> Summary(const std::vector<ContactTracker::Event>& events) {
  std::vector<std::pair<Phase, std::pair<ObjectId, ObjectId>>> out;
  for (const auto& e : events) out.push_back({e.phase, {e.touch.a.key, e.touch.b.key}});
  return out;
}

TEST(ContactTracker, PairBeginsStaysAndEnds) {
  ContactTracker t;
  t.Begin();
  t.Add(Pair(1, 2));
  EXPECT_EQ(Summary(t.Finish()), (decltype(Summary({})){{Phase::Enter, {1, 2}}}));
  t.Begin();
  t.Add(Pair(1, 2));
  EXPECT_EQ(Summary(t.Finish()), (decltype(Summary({})){{Phase::Stay, {1, 2}}}));
  t.Begin();
  EXPECT_EQ(Summary(t.Finish()), (decltype(Summary({})){{Phase::Exit, {1, 2}}}));
  // Exit is told once: with the pair already gone, the next empty step has no events.
  t.Begin();
  EXPECT_TRUE(t.Finish().empty());
}

TEST(ContactTracker, SidesReportedTheOtherWayRoundAreTheSamePair) {
  ContactTracker t;
  t.Begin();
  t.Add(Pair(2, 1, 1));
  const auto& first = t.Finish();
  ASSERT_EQ(first.size(), 1u);
  // Keys are put in ascending order, so (2, 1) with normal 1 becomes (1, 2), and the normal turns
  // to -1 with the swap.
  EXPECT_EQ(first[0].touch.a.key, 1u);
  EXPECT_EQ(first[0].touch.normal.y, -1);  // still pushes its own `a` away
  t.Begin();
  t.Add(Pair(1, 2));
  EXPECT_EQ(Summary(t.Finish()), (decltype(Summary({})){{Phase::Stay, {1, 2}}}));
}

TEST(ContactTracker, PairReportedTwiceInAStepKeepsItsFirstReport) {
  ContactTracker t;
  t.Begin();
  t.Add(Pair(1, 2, 1));
  t.Add(Pair(1, 2, 5));
  const auto& events = t.Finish();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].touch.normal.y, 1);
  EXPECT_EQ(t.touching().size(), 1u);
}

TEST(ContactTracker, EventsComeInPairOrderWithExitsAmongThem) {
  ContactTracker t;
  t.Begin();
  t.Add(Pair(3, 4));
  t.Add(Pair(1, 2));
  t.Finish();
  t.Begin();
  t.Add(Pair(5, 6));
  t.Add(Pair(3, 4));
  t.Add(Pair(1, 7));
  // Sorted by the first key, then the second: (1, 2) was touching before and is missing now, so
  // its Exit precedes the new (1, 7).
  EXPECT_EQ(Summary(t.Finish()), (decltype(Summary({})){{Phase::Exit, {1, 2}},
                                                        {Phase::Enter, {1, 7}},
                                                        {Phase::Stay, {3, 4}},
                                                        {Phase::Enter, {5, 6}}}));
}

TEST(ContactTracker, ClearForgetsEveryPair) {
  ContactTracker t;
  t.Begin();
  t.Add(Pair(1, 2));
  t.Finish();
  // Without this the empty step would report Exit for (1, 2).
  t.Clear();
  t.Begin();
  EXPECT_TRUE(t.Finish().empty());
}

}  // namespace
