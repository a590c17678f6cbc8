// A logical line's points: the revision the point index trusts and the box detection trusts.
#include "lines/line_points.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {
Vec3 P(float x, float z) { return {x, 0.05f, z}; }
}  // namespace

// A set insertion fails on a number seen before, so each check compares with all earlier
// revisions, not just the last. A copy needs its own because the two can change apart, and a
// shared number would pass one's cached entries off as the other's.
TEST(LinePointsTest, EveryChangeAndEveryCopyGetsARevisionNoOtherPointsHad) {
  LinePoints line({P(0, 0), P(1, 0)});
  std::set<std::uint64_t> seen{line.revision()};
  const std::function<void(LinePoints&)> changes[] = {
      [](LinePoints& l) { l.Append(P(2, 0)); },
      [](LinePoints& l) { l.Insert(1, P(0.5f, 0)); },
      [](LinePoints& l) { l.SetPosition(0, P(-1, 0)); },
      [](LinePoints& l) { l.RemoveFirst(); },
      [](LinePoints& l) { l.SetPositions({P(3, 3)}); },
  };
  for (const auto& change : changes) {
    change(line);
    EXPECT_TRUE(seen.insert(line.revision()).second);
  }
  LinePoints copy = line;
  EXPECT_EQ(copy.positions(), line.positions());
  EXPECT_TRUE(seen.insert(copy.revision()).second) << "a copy is another line's points";
  LinePoints assigned;
  assigned = line;
  EXPECT_TRUE(seen.insert(assigned.revision()).second);
}

TEST(LinePointsTest, TheBoxFollowsThePoints) {
  LinePoints line;
  EXPECT_GT(line.bounds().lo.x, line.bounds().hi.x) << "no points: an empty box";
  line.SetPositions({P(1, 4), P(-2, 3), P(0, -1)});
  EXPECT_EQ(line.bounds().lo, Vec3(-2, 0.05f, -1));
  EXPECT_EQ(line.bounds().hi, Vec3(1, 0.05f, 4));
  line.RemoveFirst();
  // Dropping (1,4) leaves (-2,3) and (0,-1), so the upper corner has to shrink in both x and z; a
  // box that only grew would fail here.
  EXPECT_EQ(line.bounds().hi, Vec3(0, 0.05f, 3)) << "worked out again after a change";
  line.Append(Vec3(std::nanf(""), 0.05f, 0));
  EXPECT_TRUE(std::isinf(line.bounds().lo.x) && line.bounds().lo.x < 0) << "a NaN rules nothing out";
  EXPECT_TRUE(std::isinf(line.bounds().hi.z) && line.bounds().hi.z > 0);
}

#ifndef NDEBUG
TEST(LinePointsTest, APointInsertedOutsideTheLineStopsACheckingBuild) {
  LinePoints line({P(0, 0), P(1, 0)});
  line.Insert(2, P(2, 0));  // at the end: fine
  EXPECT_EQ(line.positionCount(), 3);
  // The line has 3 points now, so 3 would still be accepted and 4 is the first index past the end.
  // Each death check runs in a child process, so the line here stays as it was.
  EXPECT_DEATH(line.Insert(4, P(9, 9)), "a point inserted outside the line");
  EXPECT_DEATH(line.Insert(-1, P(9, 9)), "a point inserted outside the line");
}
#endif
