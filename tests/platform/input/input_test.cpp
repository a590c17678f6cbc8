/*
 * Checks that the static Input calls answer from whichever InputState is set as current, and read
 * as idle when there is none.
 */
#include "platform/input/input.hpp"

#include "platform/input/input_state.hpp"

#include <gtest/gtest.h>

namespace {
TEST(Input, WithoutCurrentStateEverythingReadsIdle) {
  InputState::SetCurrent(nullptr);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetKeyDown("space"));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(0));
  EXPECT_EQ(Input::StickVertical(), 0.0f);
}

TEST(Input, ForwardsToCurrentState) {
  InputState state;
  InputState::SetCurrent(&state);
  state.KeyDown("right");
  state.KeyDown("space");
  state.PointerDown({7, 8});
  state.SetStick({.horizontal = -0.25f, .vertical = 0.5f});
  // The presses came before this call and must still read as down after it.
  state.BeginFrame(0.1f);
  // The smoothed axis has only climbed to 0.3 after a frame of 0.1, while the raw one is already
  // 1. The stick's -0.25 enters neither.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-6f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_TRUE(Input::GetKey("space"));
  EXPECT_TRUE(Input::GetKeyDown("space"));
  EXPECT_FALSE(Input::GetKeyUp("space"));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(7, 8));
  EXPECT_EQ(Input::StickVertical(), 0.5f);
  EXPECT_EQ(Input::StickHorizontal(), -0.25f);
  InputState::SetCurrent(nullptr);
}

TEST(Input, DestroyedStateStopsBeingCurrent) {
  {
    // The state dies while still current, so its destructor has to clear the pointer.
    InputState state;
    InputState::SetCurrent(&state);
  }
  EXPECT_EQ(InputState::current(), nullptr);
}
}  // namespace
