/*
 * Checks Easing::Evaluate against expected values worked out beforehand. Each row of kEases is fed
 * to every TEST_P body through EasingTest, so one table covers the ends, the middle, the quarter
 * points, progress outside 0 to 1 and the stretch right beside the ends. Two plain tests then
 * cover what the table can't express: that Unset matches OutQuad at several points, and what a
 * number outside the enumeration does.
 */
#include "platform/tween/easing.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
struct EaseCase {
  Ease ease;
  const char* name;
  float half;  // value at t = 0.5
  // Off the middle, where every in-out ease (0.5 at the middle) shows its own curve; the
  // values come from the closed forms evaluated in double precision.
  float quarter;        // at t = 0.25
  float threeQuarters;  // at t = 0.75
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EaseCase; without it a failure would print the raw bytes of the row.
void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }

// An ease is covered by the parameterised tests only if it has a row here. InQuad shows how a row
// is derived: t squared gives 0.25, 0.0625 and 0.5625. The Back and Elastic rows go below 0 or
// above 1, so results must not be clamped to the unit range.
const EaseCase kEases[] = {
    {Ease::Unset, "Unset", 0.75f, 0.4375f, 0.9375f},
    {Ease::Linear, "Linear", 0.5f, 0.25f, 0.75f},
    {Ease::InSine, "InSine", 1 - std::cos(3.14159265f / 4), 0.07612047f, 0.6173166f},
    {Ease::OutSine, "OutSine", std::sin(3.14159265f / 4), 0.3826834f, 0.9238795f},
    {Ease::InOutSine, "InOutSine", 0.5f, 0.1464466f, 0.8535534f},
    {Ease::InQuad, "InQuad", 0.25f, 0.0625f, 0.5625f},
    {Ease::OutQuad, "OutQuad", 0.75f, 0.4375f, 0.9375f},
    {Ease::InOutQuad, "InOutQuad", 0.5f, 0.125f, 0.875f},
    {Ease::InCubic, "InCubic", 0.125f, 0.015625f, 0.421875f},
    {Ease::OutCubic, "OutCubic", 0.875f, 0.578125f, 0.984375f},
    {Ease::InOutCubic, "InOutCubic", 0.5f, 0.0625f, 0.9375f},
    {Ease::InExpo, "InExpo", 0.03125f, 0.005524272f, 0.1767767f},
    {Ease::OutExpo, "OutExpo", 0.96875f, 0.8232233f, 0.9944757f},
    {Ease::InOutExpo, "InOutExpo", 0.5f, 0.015625f, 0.984375f},
    {Ease::InBack, "InBack", -0.0876975f, -0.06413656f, 0.1825903f},
    {Ease::OutBack, "OutBack", 1.0876975f, 0.8174097f, 1.064137f},
    {Ease::InOutBack, "InOutBack", 0.5f, -0.09968184f, 1.099682f},
    {Ease::InElastic, "InElastic", -0.015625f, -0.005524272f, 0.08838835f},
    {Ease::OutElastic, "OutElastic", 1.015625f, 0.9116117f, 1.005524f},
    {Ease::InOutElastic, "InOutElastic", 0.5f, 0.01196944f, 0.9880306f},
    {Ease::InBounce, "InBounce", 0.234375f, 0.02734375f, 0.5273438f},
    {Ease::OutBounce, "OutBounce", 0.765625f, 0.4726562f, 0.9726562f},
    {Ease::InOutBounce, "InOutBounce", 0.5f, 0.1171875f, 0.8828125f},
};

class EasingTest : public ::testing::TestWithParam<EaseCase> {};

// The result becomes part of the test's name, so row names must be unique and hold only letters,
// digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<EaseCase>& info) { return info.param.name; }
}  // namespace

TEST_P(EasingTest, Evaluate_IsExactlyZeroAtStartAndOneAtEnd) {
  // Exact equality, because some formulas miss their ends: InExpo at the middle is 2^-5 = 0.03125,
  // and the same formula at 0 gives 2^-10, about 0.001, not 0.
  EXPECT_EQ(Easing::Evaluate(GetParam().ease, 0.0f), 0.0f);
  EXPECT_EQ(Easing::Evaluate(GetParam().ease, 1.0f), 1.0f);
}

TEST_P(EasingTest, Evaluate_FollowsItsCurveAtTheMiddle) {
  EXPECT_NEAR(Easing::Evaluate(GetParam().ease, 0.5f), GetParam().half, 1e-5f);
}

TEST_P(EasingTest, Evaluate_FollowsItsCurveOffTheMiddle) {
  EXPECT_NEAR(Easing::Evaluate(GetParam().ease, 0.25f), GetParam().quarter, 1e-5f);
  EXPECT_NEAR(Easing::Evaluate(GetParam().ease, 0.75f), GetParam().threeQuarters, 1e-5f);
}

TEST_P(EasingTest, Evaluate_ClampsProgressOutsideTheUnitRange) {
  Ease e = GetParam().ease;
  EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
  EXPECT_EQ(Easing::Evaluate(e, 2.0f), 1.0f);
  // NaN fails every comparison, so a clamp written with plain comparisons can let it through; it
  // has to count as the start.
  EXPECT_EQ(Easing::Evaluate(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
  EXPECT_EQ(Easing::Evaluate(e, std::numeric_limits<float>::infinity()), 1.0f);
}

TEST_P(EasingTest, Evaluate_ComesCloseToItsEndsNearThem) {
  Ease e = GetParam().ease;
  // The wide tolerance leaves room for the small step between an exact end and the curve beside
  // it, but catches a curve that jumps.
  EXPECT_NEAR(Easing::Evaluate(e, 1e-4f), 0.0f, 0.01f);
  EXPECT_NEAR(Easing::Evaluate(e, 1 - 1e-4f), 1.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(AllEases, EasingTest, ::testing::ValuesIn(kEases), CaseName);

TEST(EasingDefaultTest, Evaluate_UnsetEasesLikeOutQuad) {
  for (float t : {0.1f, 0.3f, 0.5f, 0.9f})
    EXPECT_EQ(Easing::Evaluate(Ease::Unset, t), Easing::Evaluate(Ease::OutQuad, t)) << t;
  EXPECT_EQ(Easing::kDefault, Ease::OutQuad);
}

TEST(EasingDefaultTest, Evaluate_ValueOutsideTheEnumerationEasesLinearly) {
  // OutQuad would give 0.4375 here, so this also shows that an unknown value doesn't take the
  // default ease.
  EXPECT_EQ(Easing::Evaluate(static_cast<Ease>(999), 0.25f), 0.25f);
}
