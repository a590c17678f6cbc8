#include "util/extensions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ExtensionsOverride, ReplacesTheComponentsGivenAndKeepsThoseLeftAtInfinity) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  struct Case {
    float x, y, z;
    Vec3 expected;
  } cases[] = {
      {inf, 0.05f, inf, {1, 0.05f, 3}},   // the stay cut's use: the line height only
      {7, 8, 9, {7, 8, 9}},
      {inf, inf, inf, {1, 2, 3}},
      {-inf, inf, 0, {-inf, 2, 0}},       // only +infinity means "keep"
      {nan, 5, nan, {1, 5, 3}},           // not a number keeps as well
  };
  for (const Case& c : cases) {
    Vec3 got = Extensions::Override({1, 2, 3}, c.x, c.y, c.z);
    EXPECT_EQ(got, c.expected);
  }
}
