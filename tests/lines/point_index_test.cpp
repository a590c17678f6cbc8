// The registry's index of the lines' points: one entry per exact point, each knowing its key
// as keys come and go and the registry renumbers them.
#include "lines/intersection_registry.hpp"
#include "lines_fixture.hpp"

#include <cmath>

namespace {
class PointIndexTest : public LinesTest {
 protected:
  // The key an entry names, as a point (or none).
  std::optional<Vec3> KeyPointOf(int entry) {
    const int key = reg().points().KeyAt(entry);
    if (key < 0) return std::nullopt;
    std::optional<Vec3> found;
    reg().ForEach([&](const Vec3& k, const PairSet& set) {
      if (&set == &reg().SetAt(key)) found = k;
    });
    return found;
  }
};

TEST_F(PointIndexTest, EqualPointsShareAnEntryAndOthersDoNot) {
  CutLine& a = MakeLine({P(0, 0), P(1, 0), P(2, 0)});
  CutLine& b = MakeLine({P(5, 5), P(1, 0), P(-0.0f, 0), P(0, 0)});
  const int* ea = reg().PointEntries(a);
  const int* eb = reg().PointEntries(b);
  EXPECT_EQ(ea[1], eb[1]);
  EXPECT_EQ(ea[0], eb[2]) << "-0 and +0 are one point";
  EXPECT_EQ(ea[0], eb[3]);
  EXPECT_NE(ea[0], ea[1]);
  EXPECT_NE(ea[2], eb[0]);
  const float nan = std::nanf("");
  CutLine& c = MakeLine({Vec3(nan, 0, 0), Vec3(nan, 0, 0)});
  const int* ec = reg().PointEntries(c);
  EXPECT_NE(ec[0], ec[1]) << "a NaN equals nothing";
}

TEST_F(PointIndexTest, EntriesFollowTheKeysAsTheyAreAddedRemovedAndRenumbered) {
  // 200 points, every one a key; then most keys go, which makes the registry renumber the rest.
  std::vector<Vec3> points;
  for (int k = 0; k < 200; ++k) points.push_back(P(static_cast<float>(k), 1));
  CutLine& line = MakeLine(points);
  for (int k = 0; k < 100; ++k) reg().Add(points[static_cast<std::size_t>(k)], PairSet{{Ref<CutLine>(line), k}});
  const int* before = reg().PointEntries(line);
  EXPECT_EQ(KeyPointOf(before[7]), points[7]);
  EXPECT_EQ(KeyPointOf(before[150]), std::nullopt);
  // Keys added after the line was indexed.
  for (int k = 100; k < 200; ++k) reg().Add(points[static_cast<std::size_t>(k)], PairSet{{Ref<CutLine>(line), k}});
  // A few go: too few for the registry to renumber.
  for (int k = 1; k < 180; k += 10) reg().Remove(points[static_cast<std::size_t>(k)]);
  EXPECT_EQ(reg().points().KeyAt(before[11]), -1);
  EXPECT_EQ(KeyPointOf(before[12]), points[12]);
  for (int k = 0; k < 180; ++k)
    if (k % 10 > 1) reg().Remove(points[static_cast<std::size_t>(k)]);
  const int* after = reg().PointEntries(line);
  for (int k = 0; k < 200; ++k) {
    const bool kept = k >= 180 || k % 10 == 0;
    EXPECT_EQ(KeyPointOf(after[k]), kept ? std::optional<Vec3>(points[static_cast<std::size_t>(k)]) : std::nullopt) << k;
  }
}

TEST_F(PointIndexTest, ALineIsIndexedAgainOnceItsPointsChange) {
  CutLine& line = MakeLine({P(0, 0), P(1, 0)});
  reg().Add(P(2, 0), PairSet{});
  const int* first = reg().PointEntries(line);
  const int kept = first[1];
  line.points.Append(P(2, 0));
  line.points.RemoveFirst();
  const int* now = reg().PointEntries(line);
  EXPECT_EQ(now[0], kept) << "a point the line keeps keeps its entry";
  EXPECT_EQ(KeyPointOf(now[1]), P(2, 0));
  EXPECT_EQ(line.points.bounds().lo, P(1, 0));
  EXPECT_EQ(line.points.bounds().hi, P(2, 0));
}
}  // namespace
