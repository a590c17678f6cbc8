// Exact numbers reach doubles rounded to nearest in every build: the exact number type here
// is the one the boolean computes with (GMP's rationals natively, Boost's without GMP).
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include "platform/csg/nearest_double.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Exact = CGAL::Exact_predicates_exact_constructions_kernel::FT::ET;

// An expression of GMP's numbers made a number first.
double Nearest(const Exact& v) { return NearestDouble(v); }

// IEEE division is correctly rounded to nearest, so num / den in doubles is the answer for the
// exact quotient. 1/10 is the case GMP's own conversion gets wrong: it truncates to the double
// below 0.1.
TEST(NearestDouble, QuotientsRoundAsDoubleDivisionDoes) {
  const double cases[][2] = {{1, 10},  {-1, 10}, {2, 3},      {-2, 3},    {1, 3},     {7, 10},   {123456789, 1000},
                             {1, 7},   {-5, 7},  {1e-300, 3}, {3e300, 7}, {0.1, 0.3}, {17, 0.1}, {0, 5},
                             {0.375, 1}, {-4, 2}};
  for (const auto& [num, den] : cases) {
    const Exact v = Exact(num) / Exact(den);
    EXPECT_EQ(Nearest(v), num / den) << num << " / " << den;
  }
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
