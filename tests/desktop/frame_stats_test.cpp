/*
 * Feeds known samples to FrameStats through Add and reads back its percentiles and summary text.
 */
#include "hosts/desktop/frame_stats.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {
TEST(FrameStats, MedianAndNinetyNinthPercentileUseNearestRank) {
  FrameStats s("render");
  for (int i = 1; i <= 200; ++i) s.Add(i);  // 1 .. 200 ms
  // With 200 samples the nearest rank for 50 is 0.5 * 200 = 100, an actual sample; averaging the
  // middle two would give 100.5. For 99 the rank is 198.
  EXPECT_DOUBLE_EQ(s.Median(), 100);
  EXPECT_DOUBLE_EQ(s.Percentile(99), 198);
  EXPECT_DOUBLE_EQ(s.Percentile(100), 200);
  EXPECT_DOUBLE_EQ(s.Percentile(0), 1);
}

TEST(FrameStats, OrderOfSamplesDoesNotMatter) {
  FrameStats s("sim");
  for (double v : {5.0, 1.0, 4.0, 2.0, 3.0}) s.Add(v);
  EXPECT_DOUBLE_EQ(s.Median(), 3);
  EXPECT_DOUBLE_EQ(s.Percentile(99), 5);
}

TEST(FrameStats, NoSamplesReadZeroAndNonFiniteSamplesAreIgnored) {
  FrameStats s("frame");
  EXPECT_EQ(s.Median(), 0);
  s.Add(std::numeric_limits<double>::quiet_NaN());
  s.Add(std::numeric_limits<double>::infinity());
  EXPECT_EQ(s.count(), 0);
  s.Add(2.5);
  EXPECT_EQ(s.Summary(), "frame: median 2.50 ms, p99 2.50 ms over 1 frames");
}
}  // namespace
