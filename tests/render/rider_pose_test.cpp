/*
 * Pins down how a rider's body is posed and how its drawn speed is smoothed per id, eased step by
 * step and dropped once a sweep passes without it.
 */
#include "render/rider_pose.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {
TEST(RiderPose, StandingBodiesAreDrawnAsTheyAre) {
  EXPECT_EQ(RiderPose::Pose({1, 0.5f, 2}, {0, 0, 1}, 0, 3.0f, 0), glm::mat4(1));
}

TEST(RiderPose, MovingBodiesLeanTheirTopIntoTheTravelAboutTheirFoot) {
  Vec3 pivot(1, 0.5f, 2);
  glm::mat4 m = RiderPose::Pose(pivot, {0, 0, 3}, 1, 0.0f, 0);
  Vec3 head = Vec3(m * glm::vec4(pivot + Vec3(0, 1, 0), 1));
  Vec3 foot = Vec3(m * glm::vec4(pivot, 1));
  EXPECT_GT(head.z, pivot.z + 0.1f);
  EXPECT_NEAR(head.x, pivot.x, 1e-5f);
  EXPECT_NEAR(foot.x, pivot.x, 1e-5f);
  EXPECT_NEAR(foot.z, pivot.z, 1e-5f);
  EXPECT_GE(foot.y, pivot.y);  // the bob only lifts
  EXPECT_LE(foot.y, pivot.y + RiderPose::kBobHeight + 1e-5f);
}

TEST(RiderPose, DrawnSpeedEasesTowardTheAnimatorsAndIsForgottenWhenUnseen) {
  RiderPose p;
  float a = p.Ease(5, 1, 1.0f / 60);
  EXPECT_GT(a, 0);
  EXPECT_LT(a, 1);
  // Two seconds of frames are enough to settle within 0.001.
  for (int i = 0; i < 120; ++i) a = p.Ease(5, 1, 1.0f / 60);
  EXPECT_NEAR(a, 1, 1e-3f);
  EXPECT_EQ(p.Ease(6, std::numeric_limits<float>::quiet_NaN(), 1), 0);
  p.Sweep();  // both seen since the last sweep
  p.Sweep();  // neither seen now: forgotten
  // A remembered speed would still be close to 1, so a low value shows that the easing started
  // afresh.
  EXPECT_LT(p.Ease(5, 1, 1.0f / 60), 0.5f);
}
}  // namespace
