/*
 * Drives an InputState as a host would, with key, pointer, stick and override calls, then begins a
 * frame and checks what a reader sees. Key and pointer events wait for BeginFrame, which also
 * moves the smoothed axes towards their targets, while SetStick and axis overrides can be read at
 * once. Each test gets a fresh InputState and a log sink for its warnings. Small helpers play
 * scripts of frames or check a key's three readings together.
 */
#include "platform/input/input_state.hpp"

#include "platform/log/debug.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class InputStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::AddSink(log); }
  // Debug's sinks are shared by the whole program, so without this later tests would still write
  // to this test's log.
  void TearDown() override { Debug::RemoveSink(log); }

  InputState input;
  std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

// One frame of a keyboard script: keys pressed and released before the frame, and the
// axis it must read after BeginFrame(0.1), i.e. steps of 0.3.
struct AxisFrame {
  std::vector<std::string> press;
  std::vector<std::string> release;
  float value;
  float raw;
};

// Presses go in before releases, so a frame with both is a change-over in which the keys overlap.
// The input keeps its state between calls: a second script starts with the keys and axis values
// the first one left.
void RunAxisScript(InputState& input, const char* axis, const std::vector<AxisFrame>& frames) {
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    for (const std::string& k : frames[i].press) input.KeyDown(k);
    for (const std::string& k : frames[i].release) input.KeyUp(k);
    input.BeginFrame(0.1f);
    EXPECT_NEAR(input.GetAxis(axis), frames[i].value, 1e-6f);
    EXPECT_EQ(input.GetAxisRaw(axis), frames[i].raw);
  }
}

// Each step is 3 * 0.1 = 0.3. From 0.9 a full step would reach 1.2, so it stops at 1. On reversal
// the axis restarts from 0 and reads -0.3, where a plain step down would read 0.7.
TEST_F(InputStateTest, HorizontalRisesAtThreePerSecondAndSnapsThroughZeroOnReversal) {
  RunAxisScript(input, "Horizontal",
                {
                    {{"right"}, {}, 0.3f, 1},
                    {{}, {}, 0.6f, 1},
                    {{}, {}, 0.9f, 1},
                    {{}, {}, 1.0f, 1},  // stops at the target
                    {{"left"}, {"right"}, -0.3f, -1},  // snapped to 0, then one step
                    {{}, {}, -0.6f, -1},
                    {{}, {"left"}, -0.3f, 0},  // released: back toward 0 at the same rate
                    {{}, {}, 0.0f, 0},
                    {{}, {}, 0.0f, 0},
                });
}

TEST_F(InputStateTest, LettersDriveTheAxesLikeArrows) {
  RunAxisScript(input, "Horizontal", {{{"d"}, {}, 0.3f, 1}, {{"a"}, {"d"}, -0.3f, -1}});
  RunAxisScript(input, "Vertical", {{{"w"}, {}, 0.3f, 1}, {{"s"}, {"w"}, -0.3f, -1}, {{}, {"s"}, 0.0f, 0}});
  // The script before ends by releasing "s"; were it still held, it would oppose "up" and the axis
  // would read 0.
  RunAxisScript(input, "Vertical", {{{"up"}, {}, 0.3f, 1}, {{"down"}, {"up"}, -0.3f, -1}});
}

// "right" stays down throughout. Adding "left" makes the target 0, swapping "left" for "a" keeps
// the balance, and releasing "a" lets "right" count again.
TEST_F(InputStateTest, OpposingKeysTogetherReadZero) {
  RunAxisScript(input, "Horizontal",
                {{{"right"}, {}, 0.3f, 1}, {{"left"}, {}, 0.0f, 0}, {{"a"}, {"left"}, 0.0f, 0},
                 {{}, {"a"}, 0.3f, 1}});
}

// The release alone eases 0.6 down by one step to 0.3. Pressing "left" then reads -0.3, which is
// one step below 0; a plain step from 0.3 would only reach 0.
TEST_F(InputStateTest, ReleaseBeforeReversalDoesNotSnap) {
  RunAxisScript(input, "Horizontal",
                {{{"right"}, {}, 0.3f, 1}, {{}, {}, 0.6f, 1}, {{}, {"right"}, 0.3f, 0}, {{"left"}, {}, -0.3f, -1}});
}

TEST_F(InputStateTest, AxisStepScalesWithFrameTimeAndIgnoresBadTimes) {
  input.KeyDown("right");
  input.BeginFrame(1.0f / 30.0f);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.1f, 1e-6f);
  // A NaN, negative or infinite frame time leaves the axis where it was, so one bad time cannot
  // spoil the value for later frames.
  input.BeginFrame(kNaN);
  input.BeginFrame(-1.0f);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.1f, 1e-6f);
  input.BeginFrame(kInf);
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.1f, 1e-6f);
  // A long but finite time does count: the step of 3 * 10 = 30 is cut off at the target, exactly
  // 1.
  input.BeginFrame(10.0f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 1.0f);
}

TEST_F(InputStateTest, OverrideReportsExactlyItsValueAtOnceAndEveryFrame) {
  input.KeyDown("left");
  input.BeginFrame(0.1f);
  // "left" is still held and the axis stands at -0.3, so reading exactly 0.42 shows that the
  // override replaces the keys and skips smoothing, with no BeginFrame needed.
  input.SetAxisOverride("Horizontal", 0.42f);
  EXPECT_EQ(input.GetAxis("Horizontal"), 0.42f);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.42f);
  for (int i = 0; i < 3; ++i) {
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.42f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.42f);
  }
  EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
}

TEST_F(InputStateTest, ClearedOverrideSmoothsOnFromItsValue) {
  input.SetAxisOverride("Horizontal", 0.5f);
  input.BeginFrame(0.1f);
  input.ClearAxisOverride("Horizontal");
  input.BeginFrame(0.1f);
  // With no key held the target is 0, so one step takes 0.5 to 0.2. The raw value has no smoothing
  // and is 0 straight away.
  EXPECT_NEAR(input.GetAxis("Horizontal"), 0.2f, 1e-6f);
  EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputStateTest, ValuesFromHostsAndScriptsAreClampedAndNaNReadsZero) {
  struct Case {
    float in;
    float out;
  } cases[] = {{0.25f, 0.25f}, {-1.0f, -1.0f}, {1.5f, 1.0f}, {-7.0f, -1.0f},
               {kInf, 1.0f},   {-kInf, -1.0f}, {kNaN, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    input.SetAxisOverride("Vertical", c.in);
    EXPECT_EQ(input.GetAxis("Vertical"), c.out);
    // The two directions get opposite signs, so 1.5 must read 1 vertically and -1 horizontally.
    // NaN stays NaN when negated, so both read 0.
    input.SetStick({.horizontal = -c.in, .vertical = c.in});
    EXPECT_EQ(input.StickVertical(), c.out);
    EXPECT_EQ(input.StickHorizontal(), c.out == 0 ? 0.0f : -c.out);
    // Centres the stick, so the readings below can only come from the queued value and not from
    // the SetStick above.
    input.SetStick({.horizontal = 0, .vertical = 0});
    input.QueueStick({.horizontal = -c.in, .vertical = c.in});
    input.BeginFrame(0.1f);
    EXPECT_EQ(input.StickVertical(), c.out);
    EXPECT_EQ(input.StickHorizontal(), c.out == 0 ? 0.0f : -c.out);
  }
}

TEST_F(InputStateTest, AQueuedStickIsReadFromTheNextFrameUnlessAThumbMovesItFirst) {
  input.SetStick({.horizontal = 0.5f, .vertical = 0.5f});
  input.QueueStick({.horizontal = 0.25f, .vertical = -1});
  input.KeyDown("space");
  EXPECT_EQ(input.StickVertical(), 0.5f) << "the frame under way keeps the stick it began with";
  EXPECT_EQ(input.StickHorizontal(), 0.5f);
  // NextStick looks ahead to what the next frame will read, while the current readings stay put.
  EXPECT_EQ(input.NextStick(), (Steering{.horizontal = 0.25f, .vertical = -1}));
  input.BeginFrame(0.1f);
  EXPECT_EQ(input.StickVertical(), -1.0f);
  EXPECT_EQ(input.StickHorizontal(), 0.25f);
  EXPECT_TRUE(input.GetKeyDown("space")) << "what was queued after it arrives too";
  input.BeginFrame(0.1f);
  EXPECT_EQ(input.StickVertical(), -1.0f) << "it stays until moved again";
  // With nothing queued, the look-ahead is simply the stick as it stands.
  EXPECT_EQ(input.NextStick(), (Steering{.horizontal = 0.25f, .vertical = -1}));

  // The host's stick, set between frames, is a thumb on it: it overrules what was queued.
  input.QueueStick({.horizontal = 1, .vertical = 1});
  input.QueueStick({.horizontal = 0, .vertical = 0.75f});
  EXPECT_EQ(input.NextStick(), (Steering{.horizontal = 0, .vertical = 0.75f})) << "the latest queued";
  input.SetStick({.horizontal = -1, .vertical = 0});
  EXPECT_EQ(input.NextStick(), (Steering{.horizontal = -1, .vertical = 0}));
  // Had the queued 0.75 survived SetStick, this frame would bring it back.
  input.BeginFrame(0.1f);
  EXPECT_EQ(input.StickVertical(), 0.0f);
  EXPECT_EQ(input.StickHorizontal(), -1.0f);
}

TEST_F(InputStateTest, UnknownAxisReadsZeroAndLogsOnce) {
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0.0f);
  input.SetAxisOverride("Mouse X", 1.0f);
  EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
  // Three reads leave one line between them and the refused override leaves another. ASSERT stops
  // the test before the indexing below if a line is missing.
  ASSERT_EQ(log->lines.size(), 2u);
  EXPECT_EQ(log->lines[0], "Input: no axis named 'Mouse X'; reading 0");
  EXPECT_EQ(log->lines[1], "Input: no axis named 'Mouse X' to override");
}

// Key and button edges: which of held / down / up read true on each frame.
struct Edges {
  bool held, down, up;
};

// Held is the state after the frame's events have been applied, while down and up tell whether a
// press or a release was among them. They are therefore independent: a quick tap reads {false,
// true, true}.
void ExpectKey(const InputState& input, const char* key, Edges e) {
  EXPECT_EQ(input.GetKey(key), e.held);
  EXPECT_EQ(input.GetKeyDown(key), e.down);
  EXPECT_EQ(input.GetKeyUp(key), e.up);
}

TEST_F(InputStateTest, KeyPressHoldRelease) {
  input.KeyDown("space");
  ExpectKey(input, "space", {false, false, false});  // nothing until the frame begins
  input.BeginFrame(0.1f);
  ExpectKey(input, "space", {true, true, false});
  input.KeyDown("space");  // key repeat
  input.BeginFrame(0.1f);
  // A repeated KeyDown for a held key is no new press, so down does not come back.
  ExpectKey(input, "space", {true, false, false});
  input.KeyUp("space");
  input.BeginFrame(0.1f);
  ExpectKey(input, "space", {false, false, true});
  input.BeginFrame(0.1f);
  ExpectKey(input, "space", {false, false, false});
}

TEST_F(InputStateTest, KeyPressedAndReleasedWithinOneFrameStillReadsDown) {
  input.KeyDown("r");
  input.KeyUp("r");
  input.BeginFrame(0.1f);
  ExpectKey(input, "r", {false, true, true});
  // Edges last a single frame; the next one clears them even with no new events.
  input.BeginFrame(0.1f);
  ExpectKey(input, "r", {false, false, false});
}

TEST_F(InputStateTest, HeldKeyReleasedAndPressedWithinOneFrameReadsBothEdges) {
  input.KeyDown("b");
  input.BeginFrame(0.1f);
  input.KeyUp("b");
  input.KeyDown("b");
  input.BeginFrame(0.1f);
  // The key ends the frame held, yet both edges are reported, so a reader that watches only for
  // presses does not miss the second one.
  ExpectKey(input, "b", {true, true, true});
}

TEST_F(InputStateTest, ReleaseOfAKeyNeverPressedIsIgnored) {
  input.KeyUp("t");
  input.BeginFrame(0.1f);
  // An up edge here would report the end of a press that no frame ever saw.
  ExpectKey(input, "t", {false, false, false});
}

TEST_F(InputStateTest, KeyNamesIgnoreCase) {
  input.KeyDown("A");
  input.KeyDown("Escape");
  input.BeginFrame(0.1f);
  ExpectKey(input, "a", {true, true, false});
  ExpectKey(input, "ESCAPE", {true, true, false});
  // The axis sees the same key whatever its case: "A" drives it like "a".
  EXPECT_NEAR(input.GetAxis("Horizontal"), -0.3f, 1e-6f);
}

TEST_F(InputStateTest, ReleaseAllLetsGoOfKeysAndButtons) {
  input.KeyDown("w");
  input.PointerDown({5, 5});
  input.BeginFrame(0.1f);
  input.ReleaseAll();
  input.BeginFrame(0.1f);
  // ReleaseAll shows up as an ordinary release, with an up edge in the next frame, so readers
  // waiting for the end of a press still get it.
  ExpectKey(input, "w", {false, false, true});
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
}

TEST_F(InputStateTest, PointerPressMoveReleaseReadAsButtonZero) {
  input.PointerDown({10, 20});
  input.BeginFrame(0.1f);
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  // The press carries its own position; no PointerMove is needed before it.
  EXPECT_EQ(input.mousePosition(), Vec2(10, 20));

  input.PointerMove({30, 40});
  input.PointerMove({31, 41});
  input.BeginFrame(0.1f);
  EXPECT_TRUE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButtonDown(0));
  // Of several moves within one frame, the last one counts.
  EXPECT_EQ(input.mousePosition(), Vec2(31, 41));

  input.PointerUp({50, 60});
  input.BeginFrame(0.1f);
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_EQ(input.mousePosition(), Vec2(50, 60));
}

TEST_F(InputStateTest, TapWithinOneFrameReadsDownAndUp) {
  input.PointerDown({1, 2});
  input.PointerUp({1, 2});
  input.BeginFrame(0.1f);
  EXPECT_TRUE(input.GetMouseButtonDown(0));
  EXPECT_TRUE(input.GetMouseButtonUp(0));
  EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(InputStateTest, OtherButtonsAreSeparateAndOutOfRangeButtonsReadUp) {
  input.PointerDown({0, 0}, 1);
  // The second argument is the button, 0 when left out. Buttons outside the known range, 7 here
  // and -1 below, read as not pressed.
  input.PointerDown({0, 0}, 7);
  input.BeginFrame(0.1f);
  EXPECT_TRUE(input.GetMouseButton(1));
  EXPECT_FALSE(input.GetMouseButton(0));
  EXPECT_FALSE(input.GetMouseButton(7));
  EXPECT_FALSE(input.GetMouseButtonDown(-1));
}

TEST_F(InputStateTest, NonFinitePointerCoordinatesKeepThePreviousOnes) {
  input.PointerMove({3, 4});
  input.PointerMove({kNaN, 9});
  input.PointerMove({8, kInf});
  input.BeginFrame(0.1f);
  // Each coordinate is judged by itself: (3, 4), then (NaN, 9) gives (3, 9), then (8, infinity)
  // gives (8, 9).
  EXPECT_EQ(input.mousePosition(), Vec2(8, 9));
}

TEST_F(InputStateTest, ScreenSizeRefusesSizesThatAreNotPositive) {
  input.SetScreenSize({800, 600});
  input.SetScreenSize({0, 600});
  // NaN fails every ordered comparison, so a check for "<= 0" would let it through; only asking
  // for "> 0" turns it away.
  input.SetScreenSize({800, kNaN});
  EXPECT_EQ(input.screenSize(), Vec2(800, 600));
  // Each refusal logs its own line, unlike reads of an unknown axis, which log once.
  EXPECT_EQ(log->lines.size(), 2u);
  EXPECT_EQ(log->lines[0], "Input: refused screen size 0 x 600; keeping 800 x 600");
}
}  // namespace
