/*
 * Checks the small steps that detection and decay are built from: inserting a point, dropping the
 * head, choosing where a crossing goes on the newest segment, and shifting registered indices to
 * match. Changing a line's points does not touch the registry here, so each change is followed by
 * a Remap or Reduce for the same line.
 */
#include "lines/intersection_detection.hpp"
#include "lines/line_utils.hpp"
#include "lines/lines_fixture.hpp"
#include "lines/registry_shifts.hpp"

#include <cmath>

TEST_F(LinesTest, AddPointToLinePlacesThePointAtTheIndex) {
  CutLine& l = MakeLine({P(0, 0), P(1, 0), P(2, 0)});
  Utils::AddPointToLine(l.points, P(9, 9), 0);
  EXPECT_EQ(l.points.GetPosition(0), P(9, 9));
  Utils::AddPointToLine(l.points, P(8, 8), l.points.positionCount() - 1);
  EXPECT_EQ(l.points.GetPosition(3), P(8, 8));
  EXPECT_EQ(l.points.GetPosition(4), P(2, 0));
  // 5 equals the count, so this helper refuses to append, although LinePoints::Insert accepts that
  // index.
  Utils::AddPointToLine(l.points, P(7, 7), 5);  // outside: unchanged
  Utils::AddPointToLine(l.points, P(7, 7), -1);
  EXPECT_EQ(l.points.positionCount(), 5);
  CutLine& empty = MakeLine({});
  Utils::RemoveHeadFromLine(empty.points);
  EXPECT_EQ(empty.points.positionCount(), 0);
}

TEST_F(LinesTest, CalculateIndexFindsThePieceOfTheNewestSegment) {
  // Newest segment from index 2 (0,0) to (4,0), with an earlier crossing X at (2,0).
  CutLine& lb = MakeLine({P(0, -5), P(0, -1), P(0, 0), P(2, 0), P(4, 0)});
  // The result is the index of the piece's far end, where an insertion puts the point inside the
  // piece: 3 lies between (0,0) and X.
  EXPECT_EQ(Lines::CalculateIndex(P(1, 0), lb, 2), 3) << "between the first point and X";
  EXPECT_EQ(Lines::CalculateIndex(P(3, 0), lb, 2), 4) << "between X and the last point";
  EXPECT_EQ(Lines::CalculateIndex(P(1, 0), lb, 3), 4) << "i0 = n - 2 looks at nothing";
  // X belongs to both pieces and the first one wins, so a second copy goes in front of X.
  EXPECT_EQ(Lines::CalculateIndex(P(2, 0), lb, 2), 3) << "on X itself";
}

TEST_F(LinesTest, RemapShiftsOnlyThatLinesPairsAtOrBehindTheInsertion) {
  CutLine& l = MakeLine({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0), P(5, 0), P(6, 0), P(7, 0), P(8, 0)});
  CutLine& other = MakeLine({P(0, 1), P(1, 1), P(2, 1), P(3, 1), P(4, 1)});
  reg().Add(P(2, 0), {{&l, 2}, {&other, 3}});
  reg().Add(P(3, 0), {{&l, 3}});
  reg().Add(P(7, 0), {{&l, 7}});
  Utils::AddPointToLine(l.points, P(2.5f, 0), 3);
  // Takes the index used for the insertion: the pair at 2 stays, while 3 and 7 become 4 and 8.
  RegistryShifts::Remap(reg(), l, 3);
  EXPECT_EQ(IndicesOf(P(2, 0), l), std::vector<int>{2});
  EXPECT_EQ(IndicesOf(P(2, 0), other), std::vector<int>{3});
  EXPECT_EQ(IndicesOf(P(3, 0), l), std::vector<int>{4});
  EXPECT_EQ(IndicesOf(P(7, 0), l), std::vector<int>{8});
}

TEST_F(LinesTest, ReduceDropsHeadPairsEmptyKeysAndShiftsTheRest) {
  CutLine& l = MakeLine({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0), P(5, 0)});
  CutLine& other = MakeLine({P(0, 1), P(0, 0)});
  reg().Add(P(0, 0), {{&l, 0}});
  reg().Add(P(5, 0), {{&l, 5}});
  // Loses l's pair but keeps the other line's, so the key itself has to stay.
  reg().Add(P(9, 9), {{&other, 1}, {&l, 0}});
  Utils::RemoveHeadFromLine(l.points);
  RegistryShifts::Reduce(reg(), l);
  EXPECT_FALSE(reg().ContainsKey(P(0, 0))) << "its only pair went";
  EXPECT_EQ(IndicesOf(P(5, 0), l), std::vector<int>{4});
  ASSERT_TRUE(reg().ContainsKey(P(9, 9)));
  EXPECT_EQ(reg().Find(P(9, 9))->size(), 1u);
}

TEST_F(LinesTest, NeighbouringPairsOfOneLineBothSurviveShifts) {
  CutLine& l = MakeLine({P(0, 0), P(1, 0), P(2, 0), P(3, 0), P(4, 0), P(5, 0), P(6, 0)});
  reg().Add(P(4, 0), {{&l, 4}, {&l, 5}});
  // 4 becomes 5 while the old 5 is still in the set; a shift that treated them as duplicates
  // midway would lose one.
  RegistryShifts::Remap(reg(), l, 4);
  EXPECT_EQ(IndicesOf(P(4, 0), l), (std::vector<int>{5, 6}));
  RegistryShifts::Reduce(reg(), l);
  RegistryShifts::Reduce(reg(), l);
  EXPECT_EQ(IndicesOf(P(4, 0), l), (std::vector<int>{3, 4}));
}

TEST_F(LinesTest, KeysDifferingInOneBitAreDifferentEntries) {
  Vec3 a = P(1, 1);
  Vec3 b = a;
  // The next float above 1, so the keys differ by the least amount possible and no tolerance may
  // merge them.
  b.x = std::nextafter(b.x, 2.0f);
  CutLine& l = MakeLine({a, b});
  reg().Add(a, {{&l, 0}});
  reg().Add(b, {{&l, 1}});
  EXPECT_EQ(reg().size(), 2u);
}
