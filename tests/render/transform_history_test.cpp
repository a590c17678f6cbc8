/*
 * Checks how placements recorded at fixed steps are blended for frames in between: Record stores a
 * matrix per id, EndStep closes the step, and Interpolated goes from the previous place at 0 to
 * the latest at 1.
 */
#include "render/transform_history.hpp"

#include "platform/math/vec.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {
glm::mat4 At(Vec3 p) { return glm::translate(glm::mat4(1), p); }

TEST(TransformHistory, ObjectSeenOnceDrawsWhereItIs) {
  TransformHistory h;
  h.Record(7, At({1, 2, 3}));
  h.EndStep();
  // Column 3 of a matrix holds the position. The fallback passed here is the identity, so (1, 2,
  // 3) can only come from the record.
  EXPECT_EQ(Vec3(h.Interpolated(7, glm::mat4(1), 0.5f)[3]), Vec3(1, 2, 3));
  EXPECT_EQ(Vec3(h.Interpolated(99, At({4, 4, 4}), 0.5f)[3]), Vec3(4, 4, 4));  // unknown: as given
}

TEST(TransformHistory, RendersBetweenStepsBlendTheLastTwoPlaces) {
  TransformHistory h;
  h.Record(1, At({0, 0, 0}));
  h.EndStep();
  h.Record(1, At({1, 0, 2}));
  h.EndStep();
  Vec3 mid(h.Interpolated(1, glm::mat4(1), 0.25f)[3]);
  EXPECT_NEAR(mid.x, 0.25f, 1e-6f);
  EXPECT_NEAR(mid.z, 0.5f, 1e-6f);
  EXPECT_EQ(Vec3(h.Interpolated(1, glm::mat4(1), 1)[3]), Vec3(1, 0, 2));
}

TEST(TransformHistory, LongJumpsArePlacementsNotMoves) {
  TransformHistory h;
  h.Record(1, At({0, 0, 0}));
  h.EndStep();
  h.Record(1, At({20, 0, 0}));
  h.EndStep();
  // A blend would give x = 2 at a tenth of the way; the new place is taken whole instead.
  EXPECT_EQ(Vec3(h.Interpolated(1, glm::mat4(1), 0.1f)[3]), Vec3(20, 0, 0));
}

TEST(TransformHistory, ObjectsMissingFromAStepAreForgotten) {
  TransformHistory h;
  h.Record(1, At({0, 0, 0}));
  h.Record(2, At({0, 0, 0}));
  h.EndStep();
  h.Record(1, At({1, 0, 0}));
  h.EndStep();
  EXPECT_EQ(h.size(), 1u);
  // Back after a gap: no blend from where it was before it went away.
  h.EndStep();
  h.Record(1, At({3, 0, 0}));
  h.EndStep();
  EXPECT_EQ(Vec3(h.Interpolated(1, glm::mat4(1), 0)[3]), Vec3(3, 0, 0));
}

TEST(TransformHistory, BlendTurnsAlongTheShorterArcAndScalesLinearly) {
  glm::mat4 a = glm::scale(glm::mat4(1), Vec3(1));
  glm::mat4 b = glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), Vec3(0, 1, 0)));
  b = glm::scale(b, Vec3(3));
  glm::mat4 m = TransformHistory::Blend(a, b, 0.5f);
  Vec3 x(m[0]);
  // Averaging the matrices themselves would give the column (0.5, 0, -1.5), only 1.58 long, so
  // turn and scale have to be blended apart.
  EXPECT_NEAR(glm::length(x), 2, 1e-5f);  // scale halfway, no shrink from the turn
  Vec3 dir = glm::normalize(x);
  EXPECT_NEAR(dir.x, std::cos(glm::radians(45.0f)), 1e-5f);
  EXPECT_NEAR(dir.z, -std::sin(glm::radians(45.0f)), 1e-5f);
}
}  // namespace
