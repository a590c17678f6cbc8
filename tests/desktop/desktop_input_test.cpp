/*
 * Checks how desktop window events become game input. Events go to Handle with a view of the
 * window, its pixel size and the laid-out buttons; a press on a button is held for that button,
 * and one elsewhere starts the drag joystick and reaches the pointer. Clicks and stick values wait
 * for BeforeStep, while pointer and key states show after the input's BeginFrame. A recorder
 * alongside turns presses and keys into script commands.
 */
#include "hosts/desktop/desktop_input.hpp"

#include "platform/input/input_state.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"

#include <gtest/gtest.h>

namespace {
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

class DesktopInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& go = scene.CreateObject("PauseButton");
    go.transform().SetParent(&canvas.transform(), false);
    auto& r = go.AddComponent<UiRect>();
    r.SetAnchor({1, 0});
    r.pivot = {1, 0};
    // Anchored at the top right, at scale 2, the button covers pixels 880 to 1080 across and 0 to
    // 200 down: 440 to 540 and 0 to 100 in window points.
    r.size = {100, 100};
    button = &go.AddComponent<Button>();
    button->onClick.push_back([this] { ++clicks; });
    // A 2x high-DPI window: 540 x 960 points, 1080 x 1920 pixels.
    view.windowSize = {540, 960};
    view.drawableSize = {1080, 1920};
    view.cameraFov = 50;
    view.scene = &scene;
    // Collected only once the button exists, since the layout is gathered from the scene as it
    // stands now.
    UiLayout::Collect(scene, view.drawableSize, ui);
    view.ui = &ui;
  }

  Scene scene;
  Button* button = nullptr;
  int clicks = 0;
  std::vector<UiElement> ui;
  DesktopInput::View view;
  InputState input;
  InputRecorder recorder;
  // Declared last, so the input and recorder it refers to are built before it and outlive it.
  DesktopInput desk{input, &recorder, nullptr};
};

TEST_F(DesktopInputTest, PressAndReleaseOnAButtonClickItAtTheNextStep) {
  desk.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 20), view);
  EXPECT_TRUE(button->pressed);
  EXPECT_FALSE(desk.drag().active());
  desk.Handle(Mouse(SDL_MOUSEBUTTONUP, 505, 30), view);
  EXPECT_FALSE(button->pressed);
  // The release only queues the click; BeforeStep runs it, and a second step finds nothing left.
  EXPECT_EQ(clicks, 0);
  desk.BeforeStep();
  EXPECT_EQ(clicks, 1);
  desk.BeforeStep();
  EXPECT_EQ(clicks, 1);
  input.BeginFrame(0);
  EXPECT_FALSE(input.GetMouseButtonDown(0)) << "a button press is not a tap on the floor";
}

TEST_F(DesktopInputTest, ReleasingAwayFromTheButtonDoesNotClick) {
  desk.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 20), view);
  desk.Handle(Mouse(SDL_MOUSEBUTTONUP, 200, 600), view);
  desk.BeforeStep();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button->pressed);
}

TEST_F(DesktopInputTest, PressElsewhereStartsTheJoystickAndReachesThePointerInGamePixels) {
  desk.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480), view);  // the window's centre
  ASSERT_TRUE(desk.drag().active());
  EXPECT_EQ(desk.drag().center(), Vec2(540, 960));  // in drawable pixels
  input.BeginFrame(0);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // The pointer uses the game's 540 x 960 pixels and the drag the drawable ones, so one press
  // gives 270 here and 540 above.
  EXPECT_NEAR(input.mousePosition().x, 270, 1e-3f);
  EXPECT_NEAR(input.mousePosition().y, 480, 1e-3f);

  // Drag right by half the ring radius (90 reference pixels at scale 2 = 180 pixels).
  desk.Handle(Mouse(SDL_MOUSEMOTION, 270 + 45, 480), view);
  desk.BeforeStep();
  EXPECT_NEAR(input.StickHorizontal(), 0.5f, 1e-5f);
  EXPECT_NEAR(input.StickVertical(), 0, 1e-5f);

  desk.Handle(Mouse(SDL_MOUSEBUTTONUP, 315, 480), view);
  desk.BeforeStep();
  EXPECT_EQ(input.StickHorizontal(), 0);
  recorder.BeforeFrame(0, {});
  // The motion between press and release adds no command of its own.
  ASSERT_EQ(recorder.commands().size(), 2u);
  EXPECT_EQ(recorder.commands()[0].kind, ScriptCommand::Kind::Press);
  EXPECT_EQ(recorder.commands()[1].kind, ScriptCommand::Kind::Release);
}

TEST_F(DesktopInputTest, MouseEventsSynthesisedFromTouchesAreIgnored) {
  // SDL also sends mouse events for touches, marked with this id; taking them would count each
  // touch twice.
  desk.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID), view);
  EXPECT_FALSE(desk.drag().active());
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 3;
  // Finger positions are fractions of the window: 0.25 * 1080 = 270 and 0.5 * 1920 = 960 pixels.
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.5f;
  desk.Handle(f, view);
  ASSERT_TRUE(desk.drag().active());
  EXPECT_EQ(desk.drag().center(), Vec2(270, 960));
  // A second finger does not take the joystick over.
  f.tfinger.fingerId = 4;
  f.tfinger.x = 0.75f;
  desk.Handle(f, view);
  EXPECT_EQ(desk.drag().center(), Vec2(270, 960));
}

TEST_F(DesktopInputTest, AScriptsStickStandsUntilThePlayerSteers) {
  input.SetStick({.horizontal = 0.2f, .vertical = 0.7f});
  // With no drag the step must leave the stick alone; writing zero here would wipe out what a
  // script has set.
  desk.BeforeStep();
  EXPECT_FLOAT_EQ(input.StickVertical(), 0.7f);
}

TEST_F(DesktopInputTest, KeysReachTheInputStateByNameAndRepeatsAreDropped) {
  desk.Handle(Key(SDL_KEYDOWN, SDLK_r), view);
  desk.Handle(Key(SDL_KEYDOWN, SDLK_r, true), view);
  desk.Handle(Key(SDL_KEYDOWN, SDLK_LEFT), view);
  input.BeginFrame(0.1f);
  EXPECT_TRUE(input.GetKeyDown("r"));
  EXPECT_LT(input.GetAxis("Horizontal"), 0);
  desk.Handle(Key(SDL_KEYUP, SDLK_r), view);
  input.BeginFrame(0.1f);
  EXPECT_TRUE(input.GetKeyUp("r"));
  recorder.BeforeFrame(0, {});
  ASSERT_EQ(recorder.commands().size(), 1u);  // "left" is recorded through the axes
  EXPECT_EQ(recorder.commands()[0].text, "r");
}

TEST_F(DesktopInputTest, ReleaseAllEndsTheDragAndLetsButtonsGo) {
  desk.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 500, 20), view);
  // The finger starts a drag while the mouse still holds the button, so a single call has both to
  // end.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.5f;
  desk.Handle(f, view);
  desk.ReleaseAll();
  EXPECT_FALSE(button->pressed);
  EXPECT_FALSE(desk.drag().active());
}

TEST(DesktopInputKeys, GameNamesForLettersDigitsAndDeveloperKeys) {
  EXPECT_EQ(DesktopInput::KeyName(SDLK_a), "a");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_z), "z");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_7), "7");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_SPACE), "space");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_COMMA), ",");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_PERIOD), ".");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_UP), "up");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_ESCAPE), "escape");
  EXPECT_EQ(DesktopInput::KeyName(SDLK_F5), "");
}

TEST(DesktopInputKeys, GamepadStickHasARadialDeadZoneAndReachesFullDeflection) {
  // The length, 4243 of 32767, is about 0.13, inside the dead zone, so both axes give exactly
  // zero.
  EXPECT_EQ(DesktopInput::GamepadStick(3000, -3000), Steering{});
  // SDL counts the vertical axis downwards, so full up is -32768 and the sign turns over.
  Steering up = DesktopInput::GamepadStick(0, -32768);
  EXPECT_NEAR(up.vertical, 1, 1e-5f);
  EXPECT_NEAR(up.horizontal, 0, 1e-5f);
  Steering right = DesktopInput::GamepadStick(32767, 0);
  EXPECT_NEAR(right.horizontal, 1, 1e-5f);
  EXPECT_NEAR(right.vertical, 0, 1e-5f);
  // This fits a dead zone of 0.18 with the rest stretched to the full range: (0.59 - 0.18) / (1 -
  // 0.18) = 0.5.
  Steering half = DesktopInput::GamepadStick(static_cast<Sint16>(32767 * 0.59f), 0);
  EXPECT_NEAR(half.horizontal, 0.5f, 0.01f);
}
}  // namespace
