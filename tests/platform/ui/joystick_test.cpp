/*
 * Checks both halves of the on-screen stick. JoystickDrag turns pointer positions into a Steering
 * between -1 and 1, and Joystick filters a raw Steering by clamping, dead zone and snapping.
 * Joystick can also read the raw value from the current InputState, which is a global pointer the
 * test sets and clears itself.
 */
#include "platform/input/input_state.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/joystick_drag.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ReadCase {
  const char* what;
  bool snapX, snapY;
  Steering raw;
  Steering expected;
};

TEST(Joystick, ReadAppliesDeadZoneAndPerAxisSnapping) {
  // Past the dead zone the value is passed on unscaled: 0.3 stays 0.3. Snapping turns an axis into
  // -1, 0 or 1, and each axis is judged alone: with 0.05 and 0.5 the first reads 0 though the
  // second is well outside the zone.
  const ReadCase cases[] = {
      {"inside the dead zone", false, false, {0.05f, 0.06f}, {0, 0}},
      {"on the dead zone edge", false, false, {0.1f, 0}, {0, 0}},
      {"analog passes through", false, false, {0.3f, -0.4f}, {0.3f, -0.4f}},
      {"snap x only", true, false, {0.3f, -0.4f}, {1, -0.4f}},
      {"snap y only", false, true, {0.3f, -0.4f}, {0.3f, -1}},
      {"snapped small axis reads 0", true, true, {0.05f, 0.5f}, {0, 1}},
      {"snapped negative", true, true, {-0.2f, -0.9f}, {-1, -1}},
      {"out of range is clamped", false, false, {3, -2}, {1, -1}},
      {"NaN reads 0", false, false, {kNaN, 0.5f}, {0, 0.5f}},
      {"NaN everywhere", true, true, {kNaN, kNaN}, {0, 0}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new stick for each case keeps the default dead zone and carries no snap flag over.
    Joystick j;
    j.snapX = c.snapX;
    j.snapY = c.snapY;
    Steering got = j.Read(c.raw);
    EXPECT_FLOAT_EQ(got.horizontal, c.expected.horizontal);
    EXPECT_FLOAT_EQ(got.vertical, c.expected.vertical);
  }
}

TEST(Joystick, NegativeOrNaNDeadZoneActsAsNone) {
  Joystick j;
  j.deadZone = -1;
  // The default zone would swallow 0.01, since the table above shows 0.05 reading 0.
  EXPECT_FLOAT_EQ(j.Read({.horizontal = 0.01f}).horizontal, 0.01f);
  j.deadZone = kNaN;
  EXPECT_FLOAT_EQ(j.Read({.vertical = 0.01f}).vertical, 0.01f);
}

TEST(Joystick, VerticalAndHorizontalReadTheInputStick) {
  InputState input;
  InputState::SetCurrent(&input);
  Joystick j;
  j.snapY = true;
  input.SetStick({.horizontal = -0.7f, .vertical = 0.4f});
  EXPECT_FLOAT_EQ(j.Vertical(), 1);
  EXPECT_FLOAT_EQ(j.Horizontal(), -0.7f);
  EXPECT_EQ(j.Value(), (Steering{.horizontal = -0.7f, .vertical = 1}));
  input.SetStick({.horizontal = kNaN, .vertical = kNaN});
  EXPECT_EQ(j.Vertical(), 0);
  EXPECT_EQ(j.Horizontal(), 0);
  // The pointer refers to a local, so it must be cleared before the function returns; with no
  // input current the stick reads 0.
  InputState::SetCurrent(nullptr);
  EXPECT_EQ(j.Vertical(), 0);
}

TEST(JoystickDrag, ValueIsTheKnobOffsetOverTheRadiusWithUpPositive) {
  JoystickDrag d;
  EXPECT_EQ(d.Value(), Steering{});
  d.Begin({200, 500}, 100);
  EXPECT_EQ(d.Value(), Steering{});
  // Screen y grows downward, so the sign is flipped: (500 - 470) / 100 gives +0.3.
  d.Move({250, 470});  // right 50, up 30 on screen
  EXPECT_FLOAT_EQ(d.Value().horizontal, 0.5f);
  EXPECT_FLOAT_EQ(d.Value().vertical, 0.3f);
  EXPECT_EQ(d.knob(), Vec2(250, 470));
}

TEST(JoystickDrag, KnobStaysOnTheRingWhenThePointerGoesFarther) {
  JoystickDrag d;
  d.Begin({0, 0}, 50);
  d.Move({0, 400});  // straight down, far outside
  EXPECT_EQ(d.knob(), Vec2(0, 50));
  EXPECT_FLOAT_EQ(d.Value().vertical, -1);
  EXPECT_FLOAT_EQ(d.Value().horizontal, 0);
  // The pointer is 500 away and the radius is 50, so the knob lands on (30, -40) and the value is
  // (0.6, 0.8), of length 1.
  d.Move({300, -400});
  EXPECT_NEAR(glm::length(Vec2(d.Value().horizontal, d.Value().vertical)), 1, 1e-6f);
}

TEST(JoystickDrag, EndingTheDragReadsZeroAndIgnoresLaterMoves) {
  JoystickDrag d;
  d.Begin({10, 10}, 20);
  d.Move({30, 10});
  d.End();
  EXPECT_FALSE(d.active());
  EXPECT_EQ(d.Value(), Steering{});
  // If the drag were still active, this would read -0.5 across and 0.5 up.
  d.Move({0, 0});
  EXPECT_EQ(d.Value(), Steering{});
}

TEST(JoystickDrag, NonFinitePointsAreIgnoredAndTinyRadiiAreRaised) {
  JoystickDrag d;
  d.Begin({kNaN, 3}, 10);
  EXPECT_FALSE(d.active());
  // The value is divided by the radius, so 0 is raised to 1 to keep the division finite.
  d.Begin({0, 0}, 0);
  EXPECT_EQ(d.radius(), 1);
  d.Move({kNaN, kNaN});
  EXPECT_EQ(d.Value(), Steering{});
}
}  // namespace
