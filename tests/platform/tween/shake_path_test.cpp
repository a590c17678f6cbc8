/*
 * Checks the offsets that ShakePath::Build draws and the curve that OffsetAt reads through them.
 * The fixture seeds the random generator before each test, so the drawn offsets are repeatable. A
 * test calls Build with a duration, a strength per axis, a rate per second, a randomness in
 * degrees and a fade flag, then compares the result with bounds worked out from those arguments.
 */
#include "platform/math/random.hpp"
#include "platform/tween/shake_path.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
class ShakePathTest : public ::testing::Test {
 protected:
  void SetUp() override { Random::InitState(3); }
  ShakePath path;
};
}  // namespace

TEST_F(ShakePathTest, Build_MakesAboutVibratoOffsetsPerSecond) {
  // The count is duration times rate: 7 s at 10 per second gives 70. For 0.01 s the product is
  // 0.1, which is raised to one offset.
  path.Build(7, {0.5f, 0, 0.5f}, 10, 90, true);
  EXPECT_EQ(path.offsets().size(), 70u);
  path.Build(0.5f, {1, 1, 1}, 10, 90, true);
  EXPECT_EQ(path.offsets().size(), 5u);
  path.Build(0.01f, {1, 1, 1}, 10, 90, true);
  EXPECT_EQ(path.offsets().size(), 1u) << "at least one";
}

TEST_F(ShakePathTest, Build_StaysWithinStrengthAndFadesOut) {
  const Vec3 strength(0.5f, 0, 0.25f);
  path.Build(2, strength, 10, 90, true);
  const auto& offs = path.offsets();
  const float n = static_cast<float>(offs.size());
  for (std::size_t i = 0; i < offs.size(); ++i) {
    // Two seconds at 10 per second give n = 20, so the bound shrinks from 20/21 of the strength at
    // the first offset to 1/21 at the last.
    float fade = (n - static_cast<float>(i)) / (n + 1);
    EXPECT_LE(std::abs(offs[i].x), strength.x * fade + 1e-6f) << i;
    EXPECT_EQ(offs[i].y, 0.0f);
    EXPECT_LE(std::abs(offs[i].z), strength.z * fade + 1e-6f) << i;
  }
}

TEST_F(ShakePathTest, Build_TurnsEachOffsetBackByAtMostTheRandomness) {
  path.Build(3, {1, 1, 1}, 10, 60, false);
  const auto& offs = path.offsets();
  ASSERT_GE(offs.size(), 2u);
  for (std::size_t i = 1; i < offs.size(); ++i) {
    // Negating the previous offset makes an exact reversal score 1. A turn of up to 60 degrees
    // away from that keeps the cosine at 0.5 or more.
    float cos = glm::dot(glm::normalize(offs[i]), -glm::normalize(offs[i - 1]));
    EXPECT_GE(cos, std::cos(60.0f * 0.017453292f) - 1e-4f) << i;
  }
}

TEST_F(ShakePathTest, Build_AlongOneAxisAlternatesSides) {
  path.Build(1, {0, 0.3f, 0}, 10, 90, false);
  const auto& offs = path.offsets();
  for (std::size_t i = 0; i < offs.size(); ++i) {
    EXPECT_EQ(offs[i].x, 0.0f);
    EXPECT_EQ(offs[i].z, 0.0f);
    EXPECT_NEAR(std::abs(offs[i].y), 0.3f, 1e-6f);
    if (i > 0) {
      EXPECT_LT(offs[i].y * offs[i - 1].y, 0.0f) << i;
    }
  }
}

TEST_F(ShakePathTest, Build_WithoutStrengthHasNoOffsets) {
  path.Build(1, Vec3(0), 10, 90, true);
  EXPECT_TRUE(path.offsets().empty());
  EXPECT_EQ(path.OffsetAt(0.5f), Vec3(0));
}

TEST_F(ShakePathTest, OffsetAt_IsZeroAtBothEndsAndPassesThroughEachOffset) {
  path.Build(0.3f, {1, 0, 1}, 10, 90, false);
  const auto& offs = path.offsets();
  ASSERT_EQ(offs.size(), 3u);
  EXPECT_EQ(path.OffsetAt(0), Vec3(0));
  EXPECT_EQ(path.OffsetAt(1), Vec3(0));
  for (std::size_t i = 0; i < offs.size(); ++i) {
    // Three offsets cut the path into four equal parts, so they sit at 1/4, 2/4 and 3/4, with zero
    // at 0 and 1.
    Vec3 at = path.OffsetAt(static_cast<float>(i + 1) / 4);
    EXPECT_NEAR(at.x, offs[i].x, 1e-5f);
    EXPECT_NEAR(at.z, offs[i].z, 1e-5f);
  }
  Vec3 mid = path.OffsetAt(1.5f / 4);
  EXPECT_NEAR(mid.x, (offs[0].x + offs[1].x) / 2, 1e-5f);
}

TEST_F(ShakePathTest, Build_IgnoresNonFiniteInput) {
  // The NaN duration still yields one offset, and the infinite and NaN strengths count as 0 on
  // their axes.
  path.Build(std::nanf(""), {INFINITY, 0.5f, std::nanf("")}, 10, std::nanf(""), true);
  ASSERT_EQ(path.offsets().size(), 1u);
  EXPECT_EQ(path.offsets()[0].x, 0.0f);
  EXPECT_EQ(path.offsets()[0].z, 0.0f);
  EXPECT_TRUE(std::isfinite(path.offsets()[0].y));
}
