#include "hosts/web/web_input.hpp"

#include "arena_fixture.hpp"
#include "hosts/common/input_recorder.hpp"
#include "hosts/common/script_player.hpp"
#include "platform/engine/engine.hpp"
#include "platform/input/input_state.hpp"
#include "render/view_fit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr float kDt = 1.0f / 30;

class WebInputTest : public ::testing::Test {
 protected:
  // Must be declared before input, which is built from it; members are constructed in the order
  // they are declared.
  InputState state;
  WebInput input{state};
  WebInput::View view;  // 540 x 960, no UI, no scene

  // Events come in drawable pixels while the game reads its own screen coordinates, so expected
  // positions go through the same conversion.
  Vec2 Game(Vec2 pixel) const { return ViewFit::ToGameScreen(pixel, view.drawableSize, view.cameraFov); }

  // One simulation step as the host runs it: the host's changes, then the frame's input.
  void Step() {
    input.BeforeStep();
    state.BeginFrame(kDt);
  }

  // What the game saw of pointer button 0 in the last step.
  std::string Pointer() const {
    // Changes come first, then the level: a fresh press gives "down held", a hold "held", a
    // release "up free".
    std::string s;
    if (state.GetMouseButtonDown(0)) s += "down ";
    if (state.GetMouseButtonUp(0)) s += "up ";
    s += state.GetMouseButton(0) ? "held" : "free";
    return s;
  }
};

TEST_F(WebInputTest, FirstFinger_PressesThePointerAndSteers) {
  input.Press(1, {270, 700}, view);
  // Press and move both arrive before the first step, which therefore shows the press already at
  // the moved position. Pixel y grows downwards, so going from 700 to 640 is a drag up.
  input.Move(1, {270, 640}, view);
  Step();
  EXPECT_EQ(Pointer(), "down held");
  EXPECT_EQ(state.mousePosition(), Game({270, 640}));
  EXPECT_GT(state.StickVertical(), 0) << "dragging up steers forward";
  input.Release(1, {270, 640}, view);
  Step();
  EXPECT_EQ(Pointer(), "up free");
  EXPECT_EQ(state.StickVertical(), 0);
}

// While the first finger steers, a second finger's double tap reaches the game as two presses
// of its own, one pointer change a step, and the joystick steers on throughout.
TEST_F(WebInputTest, SecondFingerDoubleTap_ReachesTheGameStepByStep_JoystickSteersOn) {
  input.Press(1, {270, 700}, view);
  input.Move(1, {230, 700}, view);
  Step();
  // Kept as the yardstick for the loop below: the finger later moves further left, so the value
  // may fall or stay but must not rise.
  const float steer = state.StickHorizontal();
  ASSERT_LT(steer, 0);
  const Vec2 tap{300, 400};
  // Both taps are over before any step runs. Their four changes and the end of the steering press
  // take five steps, and the sixth shows a pointer at rest.
  for (int k = 0; k < 2; ++k) {
    input.Press(2, tap, view);
    input.Release(2, tap, view);
  }
  input.Move(1, {225, 700}, view);  // the steering finger moves while the taps go out

  const std::vector<std::string> expected = {"up free",   // the steering press ends first
                                             "down held", "up free", "down held", "up free",
                                             "free"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    Step();
    EXPECT_EQ(Pointer(), expected[i]) << "step " << i;
    // Step 0 only ends the steering press, so the tap's position is required from step 1 on.
    if (i > 0) {
      EXPECT_EQ(state.mousePosition(), Game(tap)) << "step " << i << ": the taps hold the pointer";
    }
    EXPECT_LE(state.StickHorizontal(), steer) << "step " << i << ": the joystick still steers";
  }
  EXPECT_TRUE(input.drag().active());
  input.Move(1, {220, 700}, view);
  Step();
  EXPECT_EQ(state.mousePosition(), Game({220, 700})) << "once the taps are out, the pointer follows the steering";
}

TEST_F(WebInputTest, SteeringFingerLiftsBeforeTheTapFinger_TapStillCompletes) {
  input.Press(1, {270, 700}, view);
  Step();
  input.Press(2, {300, 400}, view);
  // The first finger lifts before the second one's press has gone out. The steps must still bring
  // one release, then the tap's press, then its release.
  input.Release(1, {270, 700}, view);
  Step();
  EXPECT_EQ(Pointer(), "up free");
  Step();
  EXPECT_EQ(Pointer(), "down held");
  input.Release(2, {300, 400}, view);
  Step();
  EXPECT_EQ(Pointer(), "up free");
  EXPECT_FALSE(input.drag().active());
}

// The other finger's press has reached the game when the steering finger lifts: the game's
// press is that finger's now, so it stays down, and it ends where that finger lifts.
TEST_F(WebInputTest, SteeringFingerLiftsDuringTheOtherFingersPress_ThePressEndsWhereThatFingerLifts) {
  input.Press(1, {270, 700}, view);
  Step();
  input.Press(2, {300, 400}, view);
  Step();
  EXPECT_EQ(Pointer(), "up free") << "the steering press ends first";
  Step();
  EXPECT_EQ(Pointer(), "down held");
  input.Move(1, {200, 760}, view);
  input.Release(1, {200, 760}, view);
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_EQ(Pointer(), "held") << "step " << i << ": the other finger is still down";
    EXPECT_EQ(state.mousePosition(), Game({300, 400})) << "step " << i;
  }
  EXPECT_FALSE(input.drag().active());
  input.Release(2, {320, 380}, view);
  Step();
  EXPECT_EQ(Pointer(), "up free");
  EXPECT_EQ(state.mousePosition(), Game({320, 380}));
}

TEST_F(WebInputTest, CancelledTouchesAndReleaseAll_LeaveNothingHeld) {
  input.Press(1, {270, 700}, view);
  input.Press(2, {300, 400}, view);
  input.Cancel(2, view);
  input.Cancel(1, view);
  // Enough steps to let any change still waiting go out; a plain "free" at the end means that none
  // is left.
  for (int i = 0; i < 4; ++i) Step();
  EXPECT_EQ(Pointer(), "free");
  EXPECT_FALSE(input.drag().active());

  input.Press(1, {270, 700}, view);
  input.Press(3, {300, 400}, view);
  Step();
  // Called with one finger steering and another one's press possibly still waiting: neither may
  // show up as held afterwards.
  input.ReleaseAll();
  Step();
  Step();
  EXPECT_EQ(Pointer(), "free");
  EXPECT_FALSE(input.drag().active());
  EXPECT_EQ(state.StickVertical(), 0);
}

// What the game reads in one step, for comparing a live session with its replay. Scripts
// hold presses and releases, not the moves between them: the pointer's place counts where
// it goes down or up.
std::string Seen(const InputState& in) {
  std::string s;
  if (in.GetMouseButtonDown(0)) s += "down ";
  if (in.GetMouseButtonUp(0)) s += "up ";
  s += in.GetMouseButton(0) ? "held" : "free";
  if (in.GetKeyDown("space")) s += " space";
  if (in.GetMouseButtonDown(0) || in.GetMouseButtonUp(0)) {
    const Vec2 p = in.mousePosition();
    s += " at " + std::to_string(p.x) + "," + std::to_string(p.y);
  }
  return s + " stick " + std::to_string(in.StickVertical()) + "," + std::to_string(in.StickHorizontal());
}

TEST(WebInputRecording, ARecordedSessionReplaysStepForStepAsTheGameSawIt) {
  InputState live;
  InputRecorder recorder("the page");
  WebInput input(live, &recorder);
  WebInput::View view;
  // Between steps: what the fingers and keys do before step `frame` (frame 0 has none, as
  // under the start screen).
  auto between = [&](int frame) {
    switch (frame) {
      case 2: input.Press(1, {270, 700}, view); break;
      case 3: input.Move(1, {230, 650}, view); break;
      case 5:  // a second finger's double tap while the first steers
        for (int k = 0; k < 2; ++k) {
          input.Press(2, {300, 400}, view);
          input.Release(2, {300, 400}, view);
        }
        input.KeyDown("space");
        break;
      case 7: input.KeyUp("space"); break;
      case 12: input.Release(1, {225, 640}, view); break;
      case 14: input.Press(3, {100, 200}, view); break;
      case 15: input.ReleaseAll(); break;
      default: break;
    }
  };
  constexpr int kFrames = 18;
  std::vector<std::string> seen;
  for (int f = 0; f < kFrames; ++f) {
    between(f);
    input.BeforeStep();
    recorder.BeforeFrame(f, live.stick());
    live.BeginFrame(kDt);
    seen.push_back(Seen(live));
    recorder.AfterFrame(f, {.horizontal = live.GetAxis("Horizontal"), .vertical = live.GetAxis("Vertical")});
  }

  std::string err;
  auto script = Script::Parse(recorder.Text(), "recorded", err);
  ASSERT_TRUE(script) << err;
  Engine engine(1);
  ScriptPlayer player(std::move(*script), engine, ViewFit::kGameScreen);
  for (int f = 0; f < kFrames; ++f) {
    player.BeforeFrame(f);
    engine.input().BeginFrame(kDt);
    EXPECT_EQ(Seen(engine.input()), seen[static_cast<std::size_t>(f)]) << "frame " << f << " of\n" << recorder.Text();
  }
}

// The two ways a stick reaches the rider: a script's line (vertical first) and a finger on
// the page. Half forward and a quarter left either way, a swap anywhere on one path shows as
// a difference, and a swap on both as the wrong values.
class SteeringPathTest : public ArenaTest {
 protected:
  void SetUp() override { Run(2); }
  Steering Steered() {
    Run(1);
    return player().steering;
  }
};

TEST_F(SteeringPathTest, AScriptsStickAndATouchDragToTheSamePlace_SteerTheRiderAlike) {
  const Steering expected{.horizontal = -0.25f, .vertical = 0.5f};

  std::string error;
  std::optional<Script> script = Script::Parse("0 stick 0.5 -0.25\n", "test", error);
  ASSERT_TRUE(script) << error;
  ScriptPlayer player(*script, engine, {540, 960});
  player.BeforeFrame(0);
  const Steering scripted = Steered();
  EXPECT_EQ(scripted.vertical, expected.vertical);
  EXPECT_EQ(scripted.horizontal, expected.horizontal);

  engine.input().SetStick({});
  WebInput web(engine.input());
  WebInput::View view;
  view.scene = &engine.scene();
  const Vec2 at{270, 700};
  web.Press(1, at, view);
  const float r = web.drag().radius();
  web.Move(1, at + Vec2(-0.25f * r, -0.5f * r), view);  // left and up the screen
  web.BeforeStep();
  const Steering touched = Steered();
  EXPECT_EQ(touched.vertical, expected.vertical);
  EXPECT_EQ(touched.horizontal, expected.horizontal);
}

// Letters are folded to lower case, and keys without a game name give an empty string. The browser
// reports either shift key as "Shift", so both become the left one.
TEST(WebInputKeys, KeyName_MapsTheDomsKeysToTheGamesNames) {
  struct Case {
    const char* dom;
    const char* game;
  };
  const Case cases[] = {{"a", "a"},          {"A", "a"},         {"z", "z"},         {"7", "7"},
                        {" ", "space"},      {"ArrowLeft", "left"}, {"ArrowUp", "up"}, {"Escape", "escape"},
                        {"Enter", "return"}, {"Shift", "left shift"}, {",", ","},     {".", "."},
                        {"F5", ""},          {"Meta", ""},       {"", ""},           {"é", ""}};
  for (const Case& c : cases) EXPECT_EQ(WebInput::KeyName(c.dom), c.game) << "key '" << c.dom << "'";
}
}  // namespace
