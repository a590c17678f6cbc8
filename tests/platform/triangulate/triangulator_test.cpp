#include "platform/triangulate/triangulator.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>

namespace {

double TriangleArea(const std::vector<Vec2>& p, const std::vector<int>& t, std::size_t i) {
  return Triangulator::SignedArea({p[t[i]], p[t[i + 1]], p[t[i + 2]]});
}

// Checks that `removals` (triangles in removal order, each (u, v, w)) can be replayed as ear
// removals on the loop walked counter-clockwise: u, v, w adjacent on what remains, v removed.
::testing::AssertionResult ReplaysAsEarRemovals(const std::vector<Vec2>& points, std::vector<int> removals) {
  const int n = static_cast<int>(points.size());
  std::vector<int> loop(n);
  const bool ccw = Triangulator::SignedArea(points) > 0;
  for (int i = 0; i < n; ++i) loop[i] = ccw ? i : n - 1 - i;
  for (std::size_t k = 0; k + 2 < removals.size(); k += 3) {
    auto at = std::find(loop.begin(), loop.end(), removals[k + 1]);
    if (at == loop.end()) return ::testing::AssertionFailure() << "corner " << removals[k + 1] << " gone";
    const int m = static_cast<int>(loop.size());
    const int v = static_cast<int>(at - loop.begin());
    if (loop[(v + m - 1) % m] != removals[k] || loop[(v + 1) % m] != removals[k + 2]) {
      return ::testing::AssertionFailure() << "triangle " << k / 3 << " is not an ear of the remaining loop";
    }
    loop.erase(at);
  }
  return ::testing::AssertionSuccess();
}

struct FewPointsCase {
  std::string name;
  std::vector<Vec2> points;
};
void PrintTo(const FewPointsCase& c, std::ostream* os) { *os << c.name; }


class TriangulatorFewPoints : public ::testing::TestWithParam<FewPointsCase> {};

TEST_P(TriangulatorFewPoints, GivesEmptyList) { EXPECT_TRUE(Triangulator::Triangulate(GetParam().points).empty()); }

INSTANTIATE_TEST_SUITE_P(Triangulator, TriangulatorFewPoints,
                         ::testing::Values(FewPointsCase{"None", {}}, FewPointsCase{"One", {{1, 2}}},
                                           FewPointsCase{"Two", {{0, 0}, {1, 0}}}),
                         [](const auto& info) { return info.param.name; });

struct SimpleLoopCase {
  std::string name;
  std::vector<Vec2> points;
  double area;  // absolute area of the loop
};
void PrintTo(const SimpleLoopCase& c, std::ostream* os) { *os << c.name; }


class TriangulatorSimpleLoop : public ::testing::TestWithParam<SimpleLoopCase> {};

// A simple loop in either orientation is filled completely with triangles of negative signed
// area (facing up on the floor), handed back in reverse order of removal.
TEST_P(TriangulatorSimpleLoop, FillsLoopWithReversedEars) {
  const auto& c = GetParam();
  std::vector<int> t = Triangulator::Triangulate(c.points);
  ASSERT_EQ(t.size(), 3 * (c.points.size() - 2));
  double sum = 0;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    double a = TriangleArea(c.points, t, i);
    EXPECT_LT(a, 0) << "triangle " << i / 3;
    sum += a;
  }
  EXPECT_NEAR(sum, -c.area, 1e-9);
  std::vector<int> removals(t.rbegin(), t.rend());
  EXPECT_TRUE(ReplaysAsEarRemovals(c.points, removals));
}

std::vector<Vec2> Reversed(std::vector<Vec2> p) {
  std::reverse(p.begin(), p.end());
  return p;
}

const std::vector<Vec2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// An L: the corner at (1, 1) is reflex.
const std::vector<Vec2> kEll{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
// A comb with three teeth (area 15 - 2 - 2); several reflex corners.
const std::vector<Vec2> kComb{{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1},
                              {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
// A square with an extra point in the middle of its bottom edge.
const std::vector<Vec2> kSquareWithMidpoint{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};

// A band wound three times round a centre, 60 corners a turn on each side: nearly every
// inner corner is reflex and most ears are blocked by the next winding, so clipping it needs
// many tries between ears.
std::vector<Vec2> SpiralBand() {
  constexpr int kPerSide = 180;
  constexpr double kTurns = 3, kPitch = 1.5, kWidth = 0.8, kStart = 2;
  std::vector<Vec2> outer, inner;
  for (int i = 0; i < kPerSide; ++i) {
    const double t = kTurns * 2 * 3.14159265358979 * i / (kPerSide - 1);
    const double r = kStart + kPitch * t / (2 * 3.14159265358979);
    outer.push_back({static_cast<float>((r + kWidth / 2) * std::cos(t)), static_cast<float>((r + kWidth / 2) * std::sin(t))});
    inner.push_back({static_cast<float>((r - kWidth / 2) * std::cos(t)), static_cast<float>((r - kWidth / 2) * std::sin(t))});
  }
  outer.insert(outer.end(), inner.rbegin(), inner.rend());
  return outer;
}
const std::vector<Vec2> kSpiralBand = SpiralBand();

INSTANTIATE_TEST_SUITE_P(
    Triangulator, TriangulatorSimpleLoop,
    ::testing::Values(SimpleLoopCase{"SquareCounterClockwise", kSquare, 1},
                      SimpleLoopCase{"SquareClockwise", Reversed(kSquare), 1},
                      SimpleLoopCase{"EllCounterClockwise", kEll, 3},
                      SimpleLoopCase{"EllClockwise", Reversed(kEll), 3},
                      SimpleLoopCase{"Comb", kComb, 11},
                      SimpleLoopCase{"CollinearPointOnEdge", kSquareWithMidpoint, 4},
                      SimpleLoopCase{"SpiralBand", kSpiralBand, std::abs(Triangulator::SignedArea(kSpiralBand))},
                      SimpleLoopCase{"SpiralBandClockwise", Reversed(kSpiralBand),
                                     std::abs(Triangulator::SignedArea(kSpiralBand))}),
    [](const auto& info) { return info.param.name; });

TEST(Triangulator, Triangulate_SquareGivesRemovalsReversedAsWVU) {
  // Removal order is (3, 0, 1) then (3, 1, 2); the list comes back reversed as a whole.
  EXPECT_EQ(Triangulator::Triangulate(kSquare), (std::vector<int>{2, 1, 3, 1, 0, 3}));
}

TEST(Triangulator, Triangulate_CornerOnEarEdgeBlocksThatEar) {
  //  4 ------- 2        The notch corner 3 lies on the edge 0-2 of the ear at 1 and on
  //  |  \   /  |        the edge 4-1 of the ear at 0, so neither may be cut.
  //  |    3    |
  //  0 ------- 1
  const std::vector<Vec2> p{{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}};
  std::vector<int> t = Triangulator::Triangulate(p);
  ASSERT_EQ(t.size(), 9u);
  for (std::size_t i = 0; i < t.size(); i += 3) {
    std::set<int> tri{t[i], t[i + 1], t[i + 2]};
    EXPECT_NE(tri, (std::set<int>{4, 0, 1}));
    EXPECT_NE(tri, (std::set<int>{0, 1, 2}));
  }
}

TEST(Triangulator, Triangulate_GivesUpOnBowTieWithoutReversal) {
  //  3 ---- 2        A bow-tie (signed area 0, so it is walked in reverse): one ear can
  //    \  /          be cut, then the three corners left turn the wrong way.
  //    /  \          .
  //  0 ---- 1 (the loop is 0, 2, 1, 3 of these corners)
  const std::vector<Vec2> p{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  std::vector<int> t = Triangulator::Triangulate(p);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_GT(TriangleArea(p, t, 0), 0);
  EXPECT_TRUE(ReplaysAsEarRemovals(p, t));
}

TEST(Triangulator, Triangulate_GivesUpOnSelfCrossingLoopKeepingRemovalOrder) {
  // A rectangle whose closing edges dip below it, crossing its bottom edge.
  const std::vector<Vec2> p{{0, 0}, {4, 0}, {4, 2}, {0, 2}, {2, -2}, {3, -2}};
  std::vector<int> t = Triangulator::Triangulate(p);
  ASSERT_FALSE(t.empty());
  EXPECT_LT(t.size(), 3 * (p.size() - 2));
  for (std::size_t i = 0; i < t.size(); i += 3) EXPECT_GT(TriangleArea(p, t, i), 0) << "triangle " << i / 3;
  EXPECT_TRUE(ReplaysAsEarRemovals(p, t));
}

struct DegenerateCase {
  std::string name;
  std::vector<Vec2> points;
};
void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.name; }


class TriangulatorDegenerate : public ::testing::TestWithParam<DegenerateCase> {};

// No ear can be cut: the routine gives up (no hang, no crash) with nothing found.
TEST_P(TriangulatorDegenerate, GivesUpWithNoTriangles) {
  EXPECT_TRUE(Triangulator::Triangulate(GetParam().points).empty());
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Triangulator, TriangulatorDegenerate,
                         ::testing::Values(DegenerateCase{"AllCollinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                                           DegenerateCase{"AllSamePoint", {{1, 1}, {1, 1}, {1, 1}}},
                                           DegenerateCase{"NaN", {{0, 0}, {kNaN, 0}, {1, 1}, {0, 1}}}),
                         [](const auto& info) { return info.param.name; });

TEST(Triangulator, SignedArea_PositiveCounterClockwiseAndOppositeWhenReversed) {
  EXPECT_DOUBLE_EQ(Triangulator::SignedArea(kEll), 3.0);
  EXPECT_DOUBLE_EQ(Triangulator::SignedArea(Reversed(kEll)), -3.0);
  EXPECT_DOUBLE_EQ(Triangulator::SignedArea({}), 0.0);
}

}  // namespace
