/*
 * Checks the cutter on its own, without a scene. Cut takes loose triangle corners, cell counts
 * along x and z, a thickness and a jitter, and returns prisms whose vertices are relative to their
 * own position. The main rule is that the top areas add up to the piece's area, whatever the grid,
 * the shape or the jitter. Further tests cover holes, separate parts, outward faces, repeatable
 * randomness, two-sided input, needle triangles and input without area. Since jitter draws on a
 * shared generator, the test that compares cuts seeds it before each one.
 */
#include "platform/shatter/splinter_cutter.hpp"

#include "piece_meshes.hpp"
#include "platform/math/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace shatter_test {
namespace {

double TopAreaSum(const std::vector<SplinterShape>& splinters) {
  double sum = 0;
  for (const auto& s : splinters) sum += s.topArea;
  return sum;
}

struct CountCase {
  int countX, countZ;
  std::size_t splinters;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CountCase; failures then show "3 x 2" instead of raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.countX << " x " << c.countZ; }

class SplinterCutterCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(SplinterCutterCountTest, Cut_RectangleGivesOneSplinterPerCell) {
  const CountCase& c = GetParam();
  // Jitter moves the grid lines but must not empty a cell, so the count stays exact even at 0.2.
  auto out = SplinterCutter::Cut(Rectangle(0, 0, 3, 2), c.countX, c.countZ, 0.1f, 0.2f);
  EXPECT_EQ(out.size(), c.splinters);
  EXPECT_NEAR(TopAreaSum(out), 6, 1e-4);
}

// Counts below 1 act as 1: -3 x 2 gives 1 x 2 = 2 splinters, and 3 x 0 gives 3 x 1 = 3.
INSTANTIATE_TEST_SUITE_P(Counts, SplinterCutterCountTest,
                         ::testing::Values(CountCase{3, 2, 6}, CountCase{1, 1, 1}, CountCase{5, 4, 20},
                                           CountCase{0, 0, 1}, CountCase{-3, 2, 2}, CountCase{3, 0, 3}));

struct PieceCase {
  const char* name;
  std::vector<Vec3> corners;
  int countX, countZ;
};
void PrintTo(const PieceCase& c, std::ostream* os) { *os << c.name; }

class SplinterCutterAreaTest : public ::testing::TestWithParam<PieceCase> {};

TEST_P(SplinterCutterAreaTest, Cut_TopsAddUpToThePieceArea) {
  const PieceCase& c = GetParam();
  auto out = SplinterCutter::Cut(c.corners, c.countX, c.countZ, 0.1f, 0.2f);
  ASSERT_FALSE(out.empty());
  const double area = Area(c.corners);
  // The tolerance grows with the piece: for Thin, 12 x 0.3 = 3.6, so the sum may be off by
  // 0.00036.
  EXPECT_NEAR(TopAreaSum(out), area, 1e-4 * area);
  // The meshes say the same as the numbers.
  double meshArea = 0;
  // MeshOf expects three separate corners per triangle, so the indexed triangles are unrolled
  // first. Measuring the geometry itself catches a topArea that is right while the triangles are
  // not.
  for (const auto& s : out) meshArea += TopArea(*MeshOf([&] {
    std::vector<Vec3> corners;
    for (int i : s.triangles) corners.push_back(s.vertices[static_cast<std::size_t>(i)]);
    return corners;
  }()));
  EXPECT_NEAR(meshArea, area, 1e-4 * area);
}

// FarAway has coordinates around 200, where neighbouring floats are about 1.5e-5 apart, so
// rounding weighs more than near the origin. The names become part of the test names and must be
// unique, made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Pieces, SplinterCutterAreaTest,
                         ::testing::Values(PieceCase{"Rectangle", Rectangle(-1.5f, -1, 1.5f, 1), 3, 2},
                                           PieceCase{"Frame", Frame(4, 2), 4, 4},
                                           PieceCase{"Disc", Disc(2, -3, 1.7f, 24), 3, 3},
                                           PieceCase{"FarAway", Rectangle(100, 200, 104.5f, 203), 4, 3},
                                           PieceCase{"Thin", Rectangle(0, 0, 12, 0.3f), 12, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplinterCutter, Cut_HoleStaysOpen) {
  // A 4 x 4 square with a 2 x 2 hole on a 4 x 4 grid without jitter: the four middle cells
  // fall in the hole and give nothing.
  auto out = SplinterCutter::Cut(Frame(4, 2), 4, 4, 0.1f, 0);
  EXPECT_EQ(out.size(), 12u);
  for (const auto& s : out) EXPECT_NEAR(s.topArea, 1, 1e-5);
  // One cell around the whole piece: one splinter, ring-shaped.
  auto whole = SplinterCutter::Cut(Frame(4, 2), 1, 1, 0.1f, 0);
  ASSERT_EQ(whole.size(), 1u);
  EXPECT_NEAR(whole[0].topArea, 12, 1e-4);
  for (std::size_t i = 0; i + 2 < whole[0].triangles.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      // Vertices are relative to the splinter, so its position is added to get back to the piece's
      // coordinates.
      const Vec3 p = whole[0].vertices[static_cast<std::size_t>(whole[0].triangles[i + k])] + whole[0].position;
      // The hole reaches to 1 on each side; 0.999 lets corners on its edge pass despite rounding.
      EXPECT_FALSE(std::fabs(p.x) < 0.999f && std::fabs(p.z) < 0.999f) << "corner inside the hole";
    }
}

TEST(SplinterCutter, Cut_SeparatePartsOfOneCellAreSeparateSplinters) {
  auto corners = Rectangle(0, 0, 1, 1);
  auto other = Rectangle(3, 0, 4, 1);
  corners.insert(corners.end(), other.begin(), other.end());
  // The single cell spans x from 0 to 4 and holds both squares with a gap of 2 between them. Their
  // centres are at 0.5 and 3.5, so 3 apart; the order of the two is left open.
  auto out = SplinterCutter::Cut(corners, 1, 1, 0.1f, 0);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_NEAR(out[0].topArea, 1, 1e-5);
  EXPECT_NEAR(out[1].topArea, 1, 1e-5);
  EXPECT_GT(std::fabs(out[0].position.x - out[1].position.x), 2.5f);
}

TEST(SplinterCutter, Cut_GivesClosedPrismsFacingOutward) {
  auto out = SplinterCutter::Cut(Disc(0, 0, 2, 16), 3, 3, 0.2f, 0.2f);
  ASSERT_FALSE(out.empty());
  for (const auto& s : out) {
    // By the divergence theorem the signed volume of a closed mesh is positive exactly when
    // its faces point out, and equals the prism's top area times its thickness.
    double volume = 0;
    int up = 0, down = 0;
    for (std::size_t i = 0; i + 2 < s.triangles.size(); i += 3) {
      const Vec3 a = s.vertices[static_cast<std::size_t>(s.triangles[i])];
      const Vec3 b = s.vertices[static_cast<std::size_t>(s.triangles[i + 1])];
      const Vec3 c = s.vertices[static_cast<std::size_t>(s.triangles[i + 2])];
      // Each triangle forms a tetrahedron with the local origin, and the signed volumes of these
      // add up to the volume enclosed.
      volume += glm::dot(a, glm::cross(b, c)) / 6.0;
      const Vec3 n = glm::cross(b - a, c - a);
      // Top vertices have positive y and bottom ones negative, so side faces, which mix both, are
      // counted in neither. One triangle facing the wrong way costs 1000 and sinks the count far
      // below zero.
      if (a.y > 0 && b.y > 0 && c.y > 0) up += n.y > 0 ? 1 : -1000;
      if (a.y < 0 && b.y < 0 && c.y < 0) down += n.y < 0 ? 1 : -1000;
    }
    EXPECT_NEAR(volume, s.topArea * 0.2, 1e-3 * s.topArea);
    EXPECT_GT(up, 0);
    // The bottom repeats the top's triangles, so the counts must match.
    EXPECT_EQ(up, down);
    EXPECT_FALSE(s.hullPoints.empty());
    for (const Vec3& p : s.hullPoints) EXPECT_NEAR(std::fabs(p.y), 0.1f, 1e-5f);
  }
}

TEST(SplinterCutter, Cut_TopAtThePieceHeightAndThicknessBelow) {
  auto out = SplinterCutter::Cut(Rectangle(0, 0, 2, 2, 0.5f), 1, 1, 0.25f, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_NEAR(out[0].position.x, 1, 1e-5f);
  EXPECT_NEAR(out[0].position.z, 1, 1e-5f);
  // The position is at half height: 0.5 - 0.125 = 0.375, which puts the top at 0.5 and the bottom
  // at 0.25.
  EXPECT_NEAR(out[0].position.y, 0.5f - 0.125f, 1e-6f);
  float lo = 10, hi = -10;
  for (const Vec3& v : out[0].vertices) {
    lo = std::min(lo, v.y);
    hi = std::max(hi, v.y);
  }
  EXPECT_NEAR(hi - lo, 0.25f, 1e-6f);
}

TEST(SplinterCutter, Cut_JitterComesFromTheEngineGenerator) {
  // Seeding inside the helper makes each cut depend on its arguments alone, not on how many
  // numbers earlier cuts have drawn.
  auto cut = [](std::uint64_t seed, float jitter) {
    Random::InitState(seed);
    return SplinterCutter::Cut(Rectangle(0, 0, 4, 4), 4, 4, 0.1f, jitter);
  };
  auto a = cut(7, 0.2f), b = cut(7, 0.2f), c = cut(8, 0.2f), even = cut(7, 0);
  ASSERT_EQ(a.size(), 16u);
  ASSERT_EQ(b.size(), 16u);
  ASSERT_EQ(c.size(), 16u);
  bool differs = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Exact equality is meant: the same seed must repeat the cut bit for bit.
    EXPECT_EQ(a[i].vertices, b[i].vertices);
    differs = differs || a[i].vertices != c[i].vertices;
    EXPECT_NEAR(even[i].topArea, 1, 1e-5);
  }
  EXPECT_TRUE(differs);
  std::vector<float> areas;
  for (const auto& s : a) areas.push_back(s.topArea);
  // On an even grid the areas would all be 1 and the spread 0, so a spread above 0.01 shows that
  // jitter really moves the lines.
  EXPECT_GT(*std::max_element(areas.begin(), areas.end()) - *std::min_element(areas.begin(), areas.end()), 0.01f);
}

TEST(SplinterCutter, Cut_TwoSidedPieceCountsOnce) {
  auto corners = Rectangle(0, 0, 3, 2);
  // Adds each triangle again with its winding reversed. The braces copy the corners before the
  // vector grows, and the fixed bound of 6 keeps the loop off the triangles it adds. Counting both
  // sides would give 12 instead of 6.
  for (std::size_t i = 0; i < 6; i += 3) corners.insert(corners.end(), {corners[i], corners[i + 2], corners[i + 1]});
  auto out = SplinterCutter::Cut(corners, 3, 2, 0.1f, 0.2f);
  EXPECT_EQ(out.size(), 6u);
  EXPECT_NEAR(TopAreaSum(out), 6, 1e-4);
}

// Distance in x-z from p to the triangle abc.
float DistanceToTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Twice the signed area of o, u, v; the sign tells on which side of the line o-u the point v
  // lies.
  auto side = [](Vec2 o, Vec2 u, Vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
  const float s0 = side(a, b, p), s1 = side(b, c, p), s2 = side(c, a, p);
  // Equal signs mean inside or on an edge. Both sets of signs are accepted, so the corners may
  // come in either winding.
  if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return 0;
  auto toSegment = [&](Vec2 u, Vec2 v) {
    // Clamping keeps the nearest point between the two ends. The corners must differ, or this
    // divides by zero.
    const float t = std::clamp(glm::dot(p - u, v - u) / glm::dot(v - u, v - u), 0.0f, 1.0f);
    return glm::length(p - (u + (v - u) * t));
  };
  return std::min({toSegment(a, b), toSegment(b, c), toSegment(c, a)});
}

TEST(SplinterCutter, Cut_NeedleWithoutWidthAddsNoHullPoint) {
  // A piece from a real cut: a triangle abc and a needle bad beside it, 0.17 long and about
  // 5e-8 wide (area 9e-9). Its tip d lies on the line through b and a:
  //      d . . . a
  //               \  .
  //                \    b
  //                 \  /
  //                   c
  // A hull around d would make the splinter's body reach out where there is no piece.
  const Vec3 a(-3.36518955f, 0.06f, -5.29340601f), b(-3.21695137f, 0.06f, -5.35215664f),
      c(-3.29367018f, 0.06f, -5.53932714f), d(-3.52944851f, 0.06f, -5.22830582f);
  auto out = SplinterCutter::Cut({a, b, c, d, b, a}, 1, 1, 0.1f, 0);
  ASSERT_EQ(out.size(), 1u);
  // This is the area of abc alone; the needle's 9e-9 is far below the tolerance.
  EXPECT_NEAR(out[0].topArea, 0.0161265, 1e-6);
  ASSERT_FALSE(out[0].hullPoints.empty());
  for (const Vec3& h : out[0].hullPoints) {
    const Vec3 p = h + out[0].position;
    // The tip d is about 0.177 from the triangle, so a hull point there would miss this limit by
    // far.
    EXPECT_LT(DistanceToTriangle({p.x, p.z}, {a.x, a.z}, {b.x, b.z}, {c.x, c.z}), 1e-5f)
        << "hull point (" << p.x << ", " << p.z << ") off the piece";
  }
}

// In turn: no corners, three corners on one line, a corner that is not a number, and two corners.
// NaN makes ordered comparisons false, so a plain "area too small" test would not catch the third.
TEST(SplinterCutter, Cut_NothingForAPieceWithoutArea) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(SplinterCutter::Cut({}, 3, 2, 0.1f, 0.2f).empty());
  EXPECT_TRUE(SplinterCutter::Cut({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 3, 2, 0.1f, 0.2f).empty());
  EXPECT_TRUE(SplinterCutter::Cut({{0, 0, 0}, {nan, 0, 0}, {0, 0, 1}}, 3, 2, 0.1f, 0.2f).empty());
  EXPECT_TRUE(SplinterCutter::Cut({{0, 0, 0}, {1, 0, 0}}, 3, 2, 0.1f, 0.2f).empty());  // no whole triangle
}

}  // namespace
}  // namespace shatter_test
