/*
 * Checks how crossings of a line's newest segment are found, inserted and registered, and how
 * loops are then traced through them. CheckIntersect tests the segment against another line and
 * CheckIntrasect against older parts of its own; both take the segment's ends and the index of its
 * first point. A crossing becomes a point of the lines it lies on and a registry key whose pairs
 * name its index on each. The tracing tests walk those pairs, so they run detection first and
 * start from the exact point it returned.
 */
#include "lines/intersection_detection.hpp"
#include "lines/lines_fixture.hpp"
#include "lines/trace_loop.hpp"
#include "platform/log/debug.hpp"

#include <algorithm>

namespace {
// Exact comparison on purpose: a registered point has to come back unchanged, since a merely close
// one would not be found as a key.
bool Has(const std::vector<Vec3>& set, const Vec3& p) {
  for (const Vec3& q : set)
    if (Vectors::Exact(q, p)) return true;
  return false;
}
}  // namespace

// la has no segment at all, and in the three-point lb the only older segment shares a corner with
// the newest. Both calls must leave the lines and the registry untouched.
TEST_F(LinesTest, TooShortLinesGiveNoCrossings) {
  CutLine& la = MakeLine({P(0, 0)});
  CutLine& lb = MakeLine({P(0, -1), P(0, 1), P(1, 1)});
  EXPECT_TRUE(Lines::CheckIntersect(reg(), la, lb, P(0, -1), P(0, 1), 0).empty());
  EXPECT_TRUE(Lines::CheckIntrasect(reg(), lb, P(0, 1), P(1, 1), 1).empty());
  EXPECT_EQ(lb.points.positionCount(), 3);
  EXPECT_TRUE(reg().empty());
}

TEST_F(LinesTest, NewestSegmentCrossingAnotherLineInsertsIntoBothAndRegisters) {
  CutLine& la = MakeLine({P(-1, 0), P(1, 0), P(3, 0)});
  CutLine& lb = MakeLine({P(0, -3), P(0, -1), P(0, 1)});
  auto found = Lines::CheckIntersect(reg(), la, lb, P(0, -1), P(0, 1), 1);
  Vec3 vp = P(0, 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(Vectors::SamePoint(found[0], vp));
  // From here on the computed point is used instead of the ideal (0,0), because positions and
  // registry keys are compared exactly.
  vp = found[0];
  ASSERT_EQ(la.points.positionCount(), 4);
  EXPECT_EQ(la.points.GetPosition(1), vp);
  ASSERT_EQ(lb.points.positionCount(), 4);
  EXPECT_EQ(lb.points.GetPosition(2), vp) << "in front of vb1";
  const PairSet* set = reg().Find(vp);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->size(), 2u);
  // The newest segment's line is registered first, then the line it crosses. Tests of tracing
  // depend on this order, as a walk follows the pairs in the order of the set.
  EXPECT_EQ((*set)[0], (RegistryPair{&lb, 2}));
  EXPECT_EQ((*set)[1], (RegistryPair{&la, 1}));
}

TEST_F(LinesTest, TwoCrossingsOnTheNewestSegmentAreOrderedAlongIt) {
  // la zig-zags over the newest segment (0,-1)->(0,5): first met at z = 3, then at z = 1.
  CutLine& la = MakeLine({P(-1, 3), P(1, 3), P(1, 1), P(-1, 1)});
  CutLine& lb = MakeLine({P(0, -3), P(0, -1), P(0, 5)});
  auto found = Lines::CheckIntersect(reg(), la, lb, P(0, -1), P(0, 5), 1);
  // The point at z = 3 goes in at index 2. The one at z = 1 lies before it on the segment, so it
  // also goes in at 2 and pushes the first to 3, whose registered index has to move along.
  ASSERT_EQ(found.size(), 2u);
  ASSERT_EQ(lb.points.positionCount(), 5);
  EXPECT_NEAR(lb.points.GetPosition(2).z, 1, 1e-5f);
  EXPECT_NEAR(lb.points.GetPosition(3).z, 3, 1e-5f);
  // Registry indices on lb still name the points after the second insertion.
  for (const Vec3& p : found)
    for (int i : IndicesOf(p, lb)) EXPECT_EQ(lb.points.GetPosition(i), p);
}

TEST_F(LinesTest, SegmentThroughARegisteredPointOnlyAddsAPair) {
  CutLine& la = MakeLine({P(-1, 0), P(0, 0), P(1, 0)});
  CutLine& lb = MakeLine({P(0, -2), P(0, -1), P(0, 1)});
  Vec3 x = P(0, 0);
  reg().Add(x, {{&la, 1}});
  auto sink = std::make_shared<MemorySink>();
  Debug::AddSink(sink);
  auto found = Lines::CheckIntersect(reg(), la, lb, P(0, -1), P(0, 1), 1);
  Debug::RemoveSink(sink);
  EXPECT_TRUE(Has(found, x));
  EXPECT_EQ(la.points.positionCount(), 3) << "the tested line is left alone";
  // lb grows from 3 to 5 points because x is the end of la's segment 0-1 and the start of 1-2, and
  // each meeting inserts a copy.
  EXPECT_EQ(lb.points.positionCount(), 5) << "met on both segments that share the point";
  // The second copy went in front of the first; the shift moved the first pair to 3.
  EXPECT_EQ(IndicesOf(x, lb), (std::vector<int>{3, 2}));
  EXPECT_TRUE(sink->Contains("Commit vp to va0/va1"));
}

TEST_F(LinesTest, SelfCrossingInsertsThePointTwiceWithBothPairs) {
  // P0 ... P9 with the newest segment P8 -> P9 crossing P2 -> P3.
  CutLine& lb = MakeLine({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 1), P(4, 3), P(3, 4), P(2, 3),
                               P(2.5f, 1), P(2.5f, -1)});
  auto found = Lines::CheckIntrasect(reg(), lb, P(2.5f, 1), P(2.5f, -1), 8);
  ASSERT_EQ(found.size(), 1u);
  Vec3 x = found[0];
  EXPECT_TRUE(Vectors::SamePoint(x, P(2.5f, 0)));
  // The copy at index 3 moves P8 and P9 to 9 and 10, so the copy between them lands at 10. One key
  // then holds two pairs of the same line, which is what lets a walk close the loop.
  ASSERT_EQ(lb.points.positionCount(), 12);
  EXPECT_EQ(lb.points.GetPosition(3), x);
  EXPECT_EQ(lb.points.GetPosition(10), x);
  EXPECT_EQ(IndicesOf(x, lb), (std::vector<int>{3, 10}));
}

TEST_F(LinesTest, FourPointLineTestsOnlyItsFirstSegment) {
  // The newest segment (1,1)->(1,-1) meets segment 1-2 too, but only 0-1 is looked at.
  CutLine& lb = MakeLine({P(0, 0), P(2, 0), P(2, 1), P(1, 1), P(1, -1)});
  // Replaces the five points by four, so that the newest segment starts at index 2. Segment 1-2
  // ends at that same point (1,1), so meeting it there is only the shared corner.
  lb.points.SetPositions({P(0, 0), P(2, 0), P(1, 1), P(1, -1)});
  auto found = Lines::CheckIntrasect(reg(), lb, P(1, 1), P(1, -1), 2);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(Vectors::SamePoint(found[0], P(1, 0)));
}

TEST_F(LinesTest, TraceRecordsTheSelfLoopWithItsClosingCorner) {
  CutLine& lb = MakeLine({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 1), P(4, 3), P(3, 4), P(2, 3),
                               P(2.5f, 1), P(2.5f, -1)});
  auto found = Lines::CheckIntrasect(reg(), lb, P(2.5f, 1), P(2.5f, -1), 8);
  ASSERT_EQ(found.size(), 1u);
  Lines::LoopTracer tracer(reg(), found[0]);
  // Index 3 is the first copy of the crossing; the second sits at 10. The walk runs from 4 to 9
  // and closes when the next point is the crossing again.
  tracer.Walk(lb, 3);
  ASSERT_EQ(tracer.loops().size(), 1u);
  // The last point before the crossing closes the loop: without it the cut would shortcut
  // the corner at (2.5, 1).
  std::vector<Vec3> expected{found[0], P(3, 0), P(4, 1), P(4, 3), P(3, 4), P(2, 3), P(2.5f, 1)};
  EXPECT_EQ(tracer.loops()[0], expected);
  EXPECT_TRUE(tracer.trace().empty()) << "the walk leaves its path empty";
  EXPECT_EQ(Lines::TraceLoops(reg(), lb, 3, found[0]), tracer.loops());
}

TEST_F(LinesTest, TraceOnALineThatCrossesNothingRecordsNoLoop) {
  CutLine& lb = MakeLine({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0)});
  Lines::LoopTracer tracer(reg(), P(2, 0));
  tracer.Walk(lb, 2);
  EXPECT_TRUE(tracer.loops().empty());
  // No point is a key here, so from index 2 the walk can only follow the line: to 4 one way and to
  // 0 the other, five points in all.
  EXPECT_EQ(tracer.visitedCount(), 5u) << "ran to both ends";
}

TEST_F(LinesTest, TraceCrossesOntoAnotherLineThroughAnOlderCrossing) {
  CutLine& b = MakeLine({P(0, -1), P(0, 1), P(0, 3), P(0, 5)}, "B");
  CutLine& a = MakeLine({P(-1, 0), P(1, 0)}, "A");
  auto x1 = Lines::CheckIntersect(reg(), b, a, P(-1, 0), P(1, 0), 0);
  ASSERT_EQ(x1.size(), 1u);
  // Appended only after the first crossing is in, so a reads (-1,0), x1, (1,0), (2,2), (1,4),
  // (-1,4). Its newest segment now starts at n - 2 = 4 and meets b at (0,4).
  for (Vec3 p : {P(2, 2), P(1, 4), P(-1, 4)}) a.points.Append(p);
  int n = a.points.positionCount();
  auto x2 = Lines::CheckIntersect(reg(), b, a, a.points.GetPosition(n - 2), a.points.GetPosition(n - 1), n - 2);
  ASSERT_EQ(x2.size(), 1u);
  std::vector<Loop> loops = Lines::TraceLoopsThrough(reg(), a, x2[0], false);
  ASSERT_EQ(loops.size(), 1u);
  // Back along a from x2 to x1, then over to b and up it to (0,3), the last point before x2. The
  // loop is recorded in one direction only.
  std::vector<Vec3> expected{x2[0], P(1, 4), P(2, 2), P(1, 0), x1[0], P(0, 1), P(0, 3)};
  EXPECT_EQ(loops[0], expected);
}

TEST_F(LinesTest, CoroutineVariantInsertsRegistersAndLogsInItsFirstStep) {
  CutLine& la = MakeLine({P(-1, 0), P(1, 0), P(3, 0)});
  CutLine& lb = MakeLine({P(0, -3), P(0, -1), P(0, 1)});
  auto sink = std::make_shared<MemorySink>();
  Debug::AddSink(sink);
  // Start runs the routine up to its first wait, so the sink can be removed and the points checked
  // before a frame has passed.
  RoutineHandle h = engine.routines().Start(Lines::CheckIntersectCoroutine(reg(), &la, &lb, P(0, -1), P(0, 1), 1));
  Debug::RemoveSink(sink);
  ASSERT_EQ(la.points.positionCount(), 4);
  ASSERT_EQ(lb.points.positionCount(), 4);
  Vec3 vp = la.points.GetPosition(1);
  EXPECT_TRUE(Vectors::SamePoint(vp, P(0, 0)));
  EXPECT_EQ(lb.points.GetPosition(2), vp);
  EXPECT_EQ(IndicesOf(vp, lb), std::vector<int>{2});
  EXPECT_EQ(IndicesOf(vp, la), std::vector<int>{1});
  EXPECT_TRUE(sink->Contains("Intersect ia0=0, ia1=1, ib0=1, ib1=2"));
  EXPECT_TRUE(h.Running()) << "it ends a frame later";
  engine.Frame();
  EXPECT_FALSE(h.Running());
}

TEST_F(LinesTest, CrossingAnOlderLineIsNoSelfCrossingOfTheNewestSegment) {
  // The newest segment (0,-1)->(0,1) of lb crosses la; the crossing goes into lb between
  // vb0 and vb1. The self-test that follows must not take vb0's neighbour for a crossing.
  CutLine& la = MakeLine({P(-1, 0), P(1, 0)});
  CutLine& lb = MakeLine({P(3, -3), P(2, -2), P(1, -1.5f), P(0, -1), P(0, 1)});
  // The insertion leaves vb0 at index 3 but raises the count from 5 to 6. A self-test that counted
  // back from the end alone would now reach segment 2-3, which touches the newest segment at vb0.
  ASSERT_EQ(Lines::CheckIntersect(reg(), la, lb, P(0, -1), P(0, 1), 3).size(), 1u);
  ASSERT_EQ(lb.points.positionCount(), 6);
  EXPECT_TRUE(Lines::CheckIntrasect(reg(), lb, P(0, -1), P(0, 1), 3).empty());
  EXPECT_EQ(reg().size(), 1u) << "only the real crossing is registered";
  EXPECT_EQ(lb.points.positionCount(), 6);
}

TEST_F(LinesTest, TraceClosesATriangleOfThreeLinesThroughABackwardStep) {
  // Three straight lines, each crossing the other two. From the crossing of a and c the walk
  // goes forward along a, crosses onto b, and reaches c's crossing only by stepping back
  // along b (towards its head).
  CutLine& a = MakeLine({P(0, 0), P(6, 0)});
  CutLine& b = MakeLine({P(6, -1), P(2, 5)});
  CutLine& c = MakeLine({P(0, -1), P(3, 5)});
  auto ab = Lines::CheckIntersect(reg(), a, b, P(6, -1), P(2, 5), 0);
  auto ca = Lines::CheckIntersect(reg(), a, c, P(0, -1), P(3, 5), 0);
  // The crossing with a has split c, so the piece that meets b runs from index 1 to 2. The corners
  // are near (5.33, 0) for a and b, (0.5, 0) for a and c, and (2.57, 4.14) for b and c.
  auto cb = Lines::CheckIntersect(reg(), b, c, c.points.GetPosition(1), c.points.GetPosition(2), 1);
  ASSERT_EQ(ab.size(), 1u);
  ASSERT_EQ(ca.size(), 1u);
  ASSERT_EQ(cb.size(), 1u);
  std::vector<Loop> loops = Lines::TraceLoopsThrough(reg(), c, cb[0], false);
  ASSERT_FALSE(loops.empty());
  bool triangle = false;
  for (const Loop& l : loops) {
    // Other loops may be recorded too, and the order of the corners is left open; one loop of
    // exactly these three points is enough.
    bool hasAll = l.size() == 3u;
    for (const Vec3& x : {ab[0], ca[0], cb[0]}) hasAll = hasAll && std::find(l.begin(), l.end(), x) != l.end();
    triangle |= hasAll;
  }
  EXPECT_TRUE(triangle) << "the three crossings close the triangle";
}
