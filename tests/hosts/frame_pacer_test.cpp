/*
 * Checks how elapsed render time turns into a whole number of fixed steps, with the unused
 * remainder carried over and exposed as a fraction of a step. Each test builds its own pacer with
 * a limit of three steps per call.
 */
#include "hosts/common/frame_pacer.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr double kStep = 1.0 / 30.0;

TEST(FramePacer, OneStepPerThirtiethOfASecondAndNeverFaster) {
  FramePacer p(kStep, 3);
  int steps = 0;
  // 120 renders a second for two seconds: exactly 60 steps, none early.
  for (int i = 0; i < 240; ++i) steps += p.Advance(1.0 / 120.0);
  EXPECT_EQ(steps, 60);
}

TEST(FramePacer, AlphaIsTheFractionOfAStepSinceTheLastOne) {
  FramePacer p(kStep, 3);
  EXPECT_EQ(p.Advance(kStep * 0.25), 0);
  EXPECT_NEAR(p.alpha(), 0.25f, 1e-5f);
  // 0.25 + 1.0 steps gathered: one is returned and 0.25 stays behind.
  EXPECT_EQ(p.Advance(kStep * 1.0), 1);
  EXPECT_NEAR(p.alpha(), 0.25f, 1e-5f);
  EXPECT_LT(p.alpha(), 1.0f);
}

TEST(FramePacer, AStallRunsAFewCatchUpStepsAndDropsTheRest) {
  FramePacer p(kStep, 3);
  EXPECT_EQ(p.Advance(2.0), 3);  // two seconds frozen: three steps, not sixty
  EXPECT_LT(p.alpha(), 1.0f);
  EXPECT_LE(p.Advance(0), 1);
}

TEST(FramePacer, NegativeAndNaNTimeCountAsNone) {
  FramePacer p(kStep, 3);
  EXPECT_EQ(p.Advance(-1), 0);
  EXPECT_EQ(p.Advance(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(p.alpha(), 0);
}

TEST(FramePacer, ResetForgetsGatheredTime) {
  FramePacer p(kStep, 3);
  p.Advance(kStep * 0.9);
  p.Reset();
  // Without the reset, 0.9 + 0.5 = 1.4 steps would have been gathered and this call would return
  // 1.
  EXPECT_EQ(p.Advance(kStep * 0.5), 0);
  EXPECT_NEAR(p.alpha(), 0.5f, 1e-5f);
}
}  // namespace
