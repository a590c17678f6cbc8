/*
 * These tests check the rotation and vector helpers and the random generator by their results.
 * Euler angles are in degrees in pitch, yaw, roll order, and directions follow forward = +z, right
 * = +x. A quaternion and its negative are the same rotation, so comparisons either take the
 * absolute dot product or go back through EulerAngles, unless the sign itself matters.
 */
#include "platform/math/random.hpp"
#include "platform/math/rotation.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Rotation, PositiveYawTurnsForwardClockwiseSeenFromAbove) {
  float psi = 30;
  Vec3 f = Rotation::Euler(0, psi, 0) * Vectors::forward;
  // At 30 degrees this is (0.5, 0, 0.866), so a positive yaw moves forward towards right.
  ExpectNear(f, {std::sin(glm::radians(psi)), 0, std::cos(glm::radians(psi))});
  ExpectNear(Rotation::Euler(0, 90, 0) * Vectors::forward, Vectors::right);
}

TEST(Rotation, PositivePitchTurnsForwardDown) {
  ExpectNear(Rotation::Euler(90, 0, 0) * Vectors::forward, Vectors::down);
}

TEST(Rotation, EulerAppliesRollThenPitchThenYaw) {
  // The rightmost factor acts first on a vector, so this product rolls by 10, pitches by 20, then
  // yaws by 40.
  Quat expected = Rotation::AngleAxis(40, Vectors::up) * Rotation::AngleAxis(20, Vectors::right) *
                  Rotation::AngleAxis(10, Vectors::forward);
  Quat q = Rotation::Euler(20, 40, 10);
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(Rotation, EulerRoundTripsIntoZeroTo360) {
  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},         {{10, 20, 30}, {10, 20, 30}},   {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},     {{0, 450, 0}, {0, 90, 0}},      {{45, 200, 300}, {45, 200, 300}},
      {{330, 10, 5}, {330, 10, 5}},   {{0, 0, -45}, {0, 0, 315}},
  };
  for (const auto& c : cases) {
    Vec3 e = Rotation::EulerAngles(Rotation::Euler(c.in));
    // The tolerance is in degrees. Inputs keep pitch within 90 degrees of level (330 is -30),
    // where one set of angles describes each rotation.
    ExpectNear(e, c.out, 2e-3f);
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      // Adding 360 to a tiny negative angle can round to exactly 360 in float, which must not come
      // out.
      EXPECT_LT(a, 360.0f);
    }
  }
}

TEST(Rotation, EulerAtStraightPitchKeepsTheRotation) {
  // At a pitch of 90 degrees yaw and roll mix; the rotation itself must survive.
  Quat q = Rotation::Euler(90, 30, 0);
  Quat back = Rotation::Euler(Rotation::EulerAngles(q));
  EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
}

TEST(Rotation, NlerpFromZeroQuaternionGivesTarget) {
  Quat zero(0, 0, 0, 0);
  Quat target = Rotation::Euler(0, 123, 0);
  for (float t : {0.0f, 0.1f, 1.0f}) {
    Quat r = Rotation::Nlerp(zero, target, t);
    // No absolute value here: the sign must match too. At t = 0 a plain blend would remain the
    // zero quaternion, which has no direction, yet the target is expected.
    EXPECT_NEAR(glm::dot(r, target), 1.0f, 1e-6f);
  }
}

TEST(Rotation, NlerpTakesTheShortWayAndClampsT) {
  Quat a = Rotation::Euler(0, 10, 0);
  Quat b = -Rotation::Euler(0, 30, 0);  // same rotation, opposite sign
  Quat mid = Rotation::Nlerp(a, b, 0.5f);
  // Blending without flipping b's sign would go the long way round and give a yaw of 200 instead
  // of 20.
  EXPECT_NEAR(Rotation::EulerAngles(mid).y, 20, 1e-3f);
  Quat over = Rotation::Nlerp(a, Rotation::Euler(0, 30, 0), 5.0f);
  EXPECT_NEAR(Rotation::EulerAngles(over).y, 30, 1e-3f);
}

TEST(Rotation, LookRotationFacesThePoint) {
  Vec3 dir = Vectors::Normalized(Vec3(1, 0, 1));
  Quat q = Rotation::LookRotation(dir);
  ExpectNear(q * Vectors::forward, dir);
  ExpectNear(q * Vectors::up, Vectors::up);
  // Straight up: any valid rotation whose forward is up.
  ExpectNear(Rotation::LookRotation(Vectors::up) * Vectors::forward, Vectors::up);
}

TEST(Vectors, NormalizeToZeroAtOrBelowThreshold) {
  EXPECT_EQ(Vectors::Normalized(Vec3(1e-5f, 0, 0)), Vec3(0));
  EXPECT_EQ(Vectors::Normalized(Vec3(0)), Vec3(0));
  // Just above the 1e-5 threshold the result is already full length.
  ExpectNear(Vectors::Normalized(Vec3(2e-5f, 0, 0)), Vec3(1, 0, 0));
}

TEST(Vectors, AnglesUnsignedAndSigned) {
  EXPECT_NEAR(Vectors::Angle(Vectors::forward, Vectors::right), 90, 1e-4f);
  EXPECT_EQ(Vectors::Angle(Vec3(0), Vectors::right), 0);
  EXPECT_NEAR(Vectors::SignedAngle(Vectors::forward, Vectors::right, Vectors::up), 90, 1e-4f);
  EXPECT_NEAR(Vectors::SignedAngle(Vectors::forward, Vectors::left, Vectors::up), -90, 1e-4f);
}

TEST(Vectors, SamePointAndExactEquality) {
  Vec3 p(1, 0.05f, 2);
  EXPECT_TRUE(Vectors::SamePoint(p, p + Vec3(5e-6f, 0, 0)));
  EXPECT_FALSE(Vectors::SamePoint(p, p + Vec3(2e-5f, 0, 0)));
  // The offset is within SamePoint's tolerance but still changes the float, so exact comparison
  // must see it.
  EXPECT_FALSE(Vectors::Exact(p, p + Vec3(5e-6f, 0, 0)));
  // Exact keys: +0 and -0 are equal floats, so they must hash alike.
  std::unordered_set<Vec3, ExactVec3Hash, ExactVec3Equal> set{Vec3(0.0f, 1, 2)};
  EXPECT_EQ(set.count(Vec3(-0.0f, 1, 2)), 1u);
}

TEST(Rng, SameSeedSameSequenceAndRangesHoldTheirEnds) {
  Rng a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextU32(), b.NextU32());
  Rng r(7);
  for (int i = 0; i < 20000; ++i) {
    int n = r.Range(-25, 25);
    EXPECT_GE(n, -25);
    // Integer ranges leave out their upper end; float ranges may return it.
    EXPECT_LT(n, 25);
    float f = r.Range(0.5f, 0.54f);
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 0.54f);
    float v = r.Value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
    EXPECT_GE(r.Next(), 0);
  }
  // An empty integer range gives its lower end.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(0.5f, 0.5f), 0.5f);
}
