// Exact numbers reach doubles rounded to nearest in every build: the exact number type here
// is the one the boolean computes with (GMP's rationals natively, Boost's without GMP).
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include "platform/csg/nearest_double.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Exact = CGAL::Exact_predicates_exact_constructions_kernel::FT::ET;

constexpr double kMax = std::numeric_limits<double>::max();

// Bounded only by the range of doubles: the search has all of it to narrow. (An expression
// of GMP's numbers is made a number first.)
double Nearest(const Exact& v) { return NearestDouble(v, -kMax, kMax); }

// IEEE division is correctly rounded to nearest, so num / den in doubles is the answer for the
// exact quotient, found from wide bounds and from the double either side of it.
TEST(NearestDouble, QuotientsRoundAsDoubleDivisionDoes) {
  const double cases[][2] = {{1, 10},  {-1, 10}, {2, 3},      {-2, 3},    {1, 3},     {7, 10},   {123456789, 1000},
                             {1, 7},   {-5, 7},  {1e-280, 3}, {3e300, 7}, {0.1, 0.3}, {17, 0.1}, {0, 5},
                             {0.375, 1}, {-4, 2}};
  for (const auto& [num, den] : cases) {
    const Exact v = Exact(num) / Exact(den);
    const double q = num / den;
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Nearest(v), q) << num << " / " << den;
    EXPECT_EQ(NearestDouble(v, std::nextafter(q, -inf), std::nextafter(q, inf)), q) << num << " / " << den;
  }
}

// A case that rounded one way with GMP and another without: there CGAL divided the numerator
// by the denominator as doubles, and 2^53 + 1 became 2^53 first (giving ...330.5).
TEST(NearestDouble, NumeratorBeyondADoublesDigits) {
  const Exact v = (Exact(std::ldexp(1.0, 53)) + Exact(1)) / Exact(3);
  EXPECT_EQ(Nearest(v), 3002399751580331.0);
}

// Halfway between two doubles, the one with the even last bit wins, up or down.
TEST(NearestDouble, TiesGoToEven) {
  const double ulp = std::ldexp(1.0, -52);
  const Exact half = Exact(std::ldexp(1.0, -53));
  EXPECT_EQ(Nearest(Exact(1) + half), 1.0);
  EXPECT_EQ(Nearest(Exact(1 + ulp) + half), 1 + 2 * ulp);
  EXPECT_EQ(Nearest(-(Exact(1) + half)), -1.0);
  EXPECT_EQ(Nearest(-(Exact(1 + ulp) + half)), -(1 + 2 * ulp));
  // Just off the tie, the nearer side wins.
  const Exact hair = Exact(std::ldexp(1.0, -80));
  EXPECT_EQ(Nearest(Exact(1) + half + hair), 1 + ulp);
  EXPECT_EQ(Nearest(Exact(1 + ulp) + half - hair), 1 + ulp);
}

}  // namespace
