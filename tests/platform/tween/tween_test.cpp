/*
 * Runs tweens on a real engine, one frame at a time, and checks the target's position, the
 * handle's state and the callbacks. Most tests use Slide, which moves x from 0 to 3 in one second;
 * at 30 frames a second that is 0.1 a frame, finished on frame 30, and the frame counts below
 * follow from it. In the finishing frame the end value is written, OnComplete runs and then the
 * handle turns inactive; a routine waiting on Completion resumes one frame later. Pausing,
 * killing, scaling time or removing the target each break into that path at a different point.
 */
#include "tween_fixture.hpp"

#include "platform/scene/mesh_renderer.hpp"
#include "platform/time/delayed_calls.hpp"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {
class TweenTest : public TweenFixture {
 protected:
  // Base classes are built before members, so the scene already exists here. The scene owns the
  // object, so this reference must not be read once a test has let the object be freed.
  Transform& mover = Object("mover");
  // Linear keeps the expected positions simple: x is 3 times the elapsed share of the duration,
  // when the start is 0.
  Tween Slide(float seconds = 1.0f) { return Tweening::Move(mover, {3, 0, 0}, seconds).SetEase(Ease::Linear); }
};

// The size of frames tells how far the routine got: 1 means it is still waiting, 2 that it has
// resumed. The handle is taken by value and lives in the coroutine, but frames is a reference and
// must outlive the routine.
Routine AwaitCompletion(Tween tween, std::vector<int>& frames) {
  frames.push_back(Time::frameCount());
  co_await tween.Completion();
  frames.push_back(Time::frameCount());
}
}  // namespace

TEST_F(TweenTest, DefaultHandle_IsInertAndEveryCallIsSafe) {
  Tween none;
  // The chain only works if each setter returns a usable handle even when there is no tween behind
  // it; FAIL would report a callback that ran after all.
  none.SetEase(Ease::InBack).SetLoops(3).SetDelay(1).OnComplete([] { FAIL(); }).Play().Pause();
  none.Kill(true);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_FALSE(none.IsComplete());
  EXPECT_EQ(none.Duration(), 0.0f);
  EXPECT_EQ(none.Elapsed(), 0.0f);
  EXPECT_FALSE(none.Completion().done) << "ready at once";
}

TEST_F(TweenTest, NewTween_PlaysAtOnce) {
  Tween tw = Slide();
  EXPECT_TRUE(tw.IsActive());
  EXPECT_TRUE(tw.IsPlaying());
  engine.Frame();
  EXPECT_NEAR(mover.position().x, 0.1f, 1e-5f);
  EXPECT_NEAR(tw.Elapsed(), 1.0f / 30, 1e-6f);
}

TEST_F(TweenTest, ZeroDuration_JumpsToItsEndOnTheFirstStepAndCompletes) {
  int completions = 0;
  Tween tw = Tweening::Move(mover, {1, 2, 3}, 0).OnComplete([&] { ++completions; });
  engine.Frame();
  EXPECT_EQ(mover.position(), Vec3(1, 2, 3));
  // IsComplete stays true after the tween has ended, whereas a tween killed without completing
  // reports false for both questions.
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, BadDuration_CountsAsZero) {
  for (float d : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // Without this reset the second duration would pass on the position the first one left behind.
    mover.SetPosition(Vec3(0));
    Tween tw = Tweening::Move(mover, {1, 0, 0}, d);
    EXPECT_EQ(tw.Duration(), 0.0f);
    engine.Frame();
    EXPECT_EQ(mover.position(), Vec3(1, 0, 0)) << d;
    EXPECT_FALSE(tw.IsActive());
  }
}

TEST_F(TweenTest, PausedRightAfterCreation_NeverMovesUntilPlayed) {
  Tween tw = Slide();
  tw.Pause();
  mover.SetPosition({-1, 0, 0});
  Frames(10);
  EXPECT_EQ(mover.position(), Vec3(-1, 0, 0));
  EXPECT_FALSE(tw.IsPlaying());
  EXPECT_TRUE(tw.IsActive());
  tw.Play();
  // The full 30 frames are still to come, so the ten paused frames used up none of the duration.
  EXPECT_EQ(FramesUntil([&] { return !tw.IsActive(); }), 30);
  EXPECT_EQ(mover.position(), Vec3(3, 0, 0));
}

TEST_F(TweenTest, Pause_HoldsWhereItIsAndPlayResumes) {
  Tween tw = Slide();
  Frames(10);
  tw.Pause();
  Vec3 held = mover.position();
  float elapsed = tw.Elapsed();
  Frames(10);
  EXPECT_EQ(mover.position(), held);
  EXPECT_EQ(tw.Elapsed(), elapsed);
  tw.Play();
  // Ten of the 30 frames ran before the pause, which leaves 20.
  EXPECT_EQ(FramesUntil([&] { return !tw.IsActive(); }), 20);
}

TEST_F(TweenTest, Kill_StopsWhereItIsWithoutCompleting) {
  bool completed = false;
  Tween tw = Slide().OnComplete([&] { completed = true; });
  Frames(10);
  Vec3 at = mover.position();
  tw.Kill();
  // Longer than the 20 frames that were left, so a tween still running would have reached its end
  // by now.
  Frames(30);
  EXPECT_EQ(mover.position(), at);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(tw.IsComplete());
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, KillWithComplete_JumpsToTheEndAndRunsOnCompleteOnce) {
  int completions = 0;
  Tween tw = Slide().OnComplete([&] { ++completions; });
  Frames(5);
  tw.Kill(true);
  EXPECT_EQ(mover.position(), Vec3(3, 0, 0));
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_FALSE(tw.IsActive());
  // The tween has already ended, so this second call must not run the callback again; the count
  // below stays at 1.
  tw.Kill(true);
  Frames(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillWithComplete_BeforeTheFirstStepStillEndsOnTarget) {
  mover.SetPosition({1, 1, 1});
  Tween tw = Slide();
  // No frame has run, so the jump to the end can't depend on anything a first step would have set
  // up.
  tw.Kill(true);
  EXPECT_EQ(mover.position(), Vec3(3, 0, 0));
}

TEST_F(TweenTest, OnComplete_RunsAfterTheEndValuesWhileStillActive) {
  Tween tw = Slide(0.5f);
  bool activeInside = false;
  Vec3 seen(0);
  // The callback reads tw through a reference while the tween is finishing, so it sees the state
  // between the last write and the deactivation.
  tw.OnComplete([&] {
    activeInside = tw.IsActive();
    seen = mover.position();
  });
  Frames(15);
  EXPECT_TRUE(activeInside);
  EXPECT_EQ(seen, Vec3(3, 0, 0));
  EXPECT_FALSE(tw.IsActive()) << "deactivated once OnComplete has run";
}

TEST_F(TweenTest, OnComplete_CanStartTheNextTweenWhichRunsFromTheNextFrame) {
  Tween next;
  // Both tweens last 0.1 s, or 3 frames. The second is created inside the first one's last frame;
  // if it were also stepped in that frame, y would already be above 0 at the first check.
  Slide(0.1f).OnComplete([&] { next = Tweening::Move(mover, {3, 5, 0}, 0.1f); });
  Frames(3);
  EXPECT_EQ(mover.position(), Vec3(3, 0, 0));
  EXPECT_TRUE(next.IsActive());
  Frames(3);
  EXPECT_EQ(mover.position(), Vec3(3, 5, 0));
}

TEST_F(TweenTest, TimeScaleZero_HoldsTheTween) {
  Tween tw = Slide();
  Frames(10);
  Vec3 held = mover.position();
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(mover.position(), held);
  EXPECT_TRUE(tw.IsActive());
  Time::SetTimeScale(1);
  // The 30 frames at scale 0 added no time, so the 20 frames left after the first ten are still
  // due.
  EXPECT_EQ(FramesUntil([&] { return !tw.IsActive(); }), 20);
}

TEST_F(TweenTest, TimeScaleHalf_StretchesTheTween) {
  Time::SetTimeScale(0.5f);
  Tween tw = Slide();
  // Each frame adds 0.5/30 s, so one second takes 60 frames.
  EXPECT_EQ(FramesUntil([&] { return !tw.IsActive(); }), 60);
}

TEST_F(TweenTest, Delay_WaitsAndReadsTheStartWhenItFirstRuns) {
  Tween tw = Slide().SetDelay(0.5f);
  Frames(10);
  EXPECT_EQ(mover.position(), Vec3(0));
  // Moved while the delay is still running. The start is read afterwards, so half the slide lies
  // midway between 2 and 3, at 2.5; a start read at creation would give 1.5.
  mover.SetPosition({2, 0, 0});
  Frames(5);  // the delay ends
  Frames(15);
  EXPECT_NEAR(mover.position().x, 2.5f, 1e-5f);
  EXPECT_EQ(FramesUntil([&] { return !tw.IsActive(); }), 15);
  EXPECT_FLOAT_EQ(tw.Duration(), 1.0f) << "the delay is not part of the duration";
}

struct LoopCase {
  const char* name;
  LoopType type;
  float atOneAndAHalf;  // x after 1.5 of 2 loops of 0 -> 3
  // After both loops, Restart is back at the target 3, Yoyo has returned to 0, and Incremental has
  // added a second 3 to reach 6.
  float atEnd;
};
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class TweenLoopTest : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoopTest, SetLoops_TwoLoopsFollowTheLoopType) {
  Tween tw = Slide().SetLoops(2, GetParam().type);
  // The duration counts all loops unless false is passed, which gives one loop. Elapsed follows
  // the same rule: after 45 frames, 1.5 s in total, the current loop is at 0.5 s.
  EXPECT_FLOAT_EQ(tw.Duration(), 2.0f);
  EXPECT_FLOAT_EQ(tw.Duration(false), 1.0f);
  Frames(45);
  EXPECT_NEAR(mover.position().x, GetParam().atOneAndAHalf, 1e-4f);
  EXPECT_NEAR(tw.Elapsed(false), 0.5f, 1e-5f);
  EXPECT_EQ(FramesUntil([&] { return !tw.IsActive(); }), 15);
  EXPECT_EQ(mover.position().x, GetParam().atEnd);
}

// Restart and Yoyo both pass 1.5 halfway through the second loop, one going up and the other
// coming down, so only the end value tells them apart.
INSTANTIATE_TEST_SUITE_P(LoopTypes, TweenLoopTest,
                         ::testing::Values(LoopCase{"Restart", LoopType::Restart, 1.5f, 3},
                                           LoopCase{"Yoyo", LoopType::Yoyo, 1.5f, 0},
                                           LoopCase{"Incremental", LoopType::Incremental, 4.5f, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, RestartLoops_StartEachLoopFromTheFirstLoopsStart) {
  mover.SetPosition({1, 0, 0});
  Slide().SetLoops(3);
  Frames(30);
  // Were the start read again for the second loop, halfway would be -2 instead of 2.
  mover.SetPosition({-7, 0, 0});  // moved by something else between loops
  Frames(15);
  EXPECT_NEAR(mover.position().x, 2.0f, 1e-4f) << "half way from 1 to 3 again";
}

TEST_F(TweenTest, Completion_ResumesAWaitingRoutineTheFrameAfterItCompletes) {
  engine.Frame();  // frame 0
  std::vector<int> frames;
  Tween tw = Slide();
  engine.routines().Start(AwaitCompletion(tw, frames));
  int done = FramesUntil([&] { return !tw.IsActive(); });
  ASSERT_EQ(frames.size(), 1u);
  engine.Frame();
  ASSERT_EQ(frames.size(), 2u);
  // The routine notes frame 0, the tween ends on frame 30 and the routine resumes on frame 31, so
  // the gap is 30 + 1.
  EXPECT_EQ(frames[1] - frames[0], done + 1);
}

TEST_F(TweenTest, Completion_ResumesOnceTheTweenIsKilled) {
  std::vector<int> frames;
  Tween tw = Slide();
  engine.routines().Start(AwaitCompletion(tw, frames));
  Frames(3);
  // A kill without completion must still release the routine, or it would wait forever for an end
  // that never comes.
  tw.Kill();
  Frames(1);
  EXPECT_EQ(frames.size(), 2u);
}

TEST_F(TweenTest, Completion_OfAnInertOrEndedTweenIsReadyAtOnce) {
  std::vector<int> frames;
  // Start runs the routine up to its first real wait. With nothing to wait for, both entries are
  // written before Start returns, without a frame.
  engine.routines().Start(AwaitCompletion(Tween(), frames));
  EXPECT_EQ(frames.size(), 2u);
  Tween ended = Slide(0);
  engine.Frame();
  engine.routines().Start(AwaitCompletion(ended, frames));
  EXPECT_EQ(frames.size(), 4u);
}

TEST_F(TweenTest, RemovedTarget_EndsTheTweenWithoutTouchingIt) {
  bool completed = false;
  std::vector<int> frames;
  Tween tw = Slide().OnComplete([&] { completed = true; });
  engine.routines().Start(AwaitCompletion(tw, frames));
  Frames(10);
  Vec3 left = mover.position();
  // The mover never holds this value, so the comparison below also fails if the delayed call never
  // ran.
  Vec3 seen(-1);
  scene.DestroyImmediate(mover.gameObject());
  // Runs after this frame's tween phase, before the removed object's memory goes.
  Time::Invoke([&] { seen = mover.localPosition(); }, 0);
  engine.Frame();
  EXPECT_EQ(seen, left);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(completed);
  Frames(2);
  EXPECT_EQ(frames.size(), 2u) << "the waiting routine resumed";
  tw.Kill(true);  // safe on a tween whose target has gone
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, RemovedTarget_AtTheEndOfAFrameEndsTheTween) {
  Tween tw = Slide();
  Frames(5);
  // The removal is only requested here; it takes effect within the next frame, after which the
  // handle must be inactive.
  scene.Destroy(mover.gameObject());
  engine.Frame();
  EXPECT_FALSE(tw.IsActive());
  Frames(30);  // no step may touch the freed object
  EXPECT_FALSE(tw.IsComplete());
}

TEST_F(TweenTest, RemovedParent_EndsTheTweensOfItsChildren) {
  Transform& root = Object("root");
  mover.SetParent(&root);
  Tween tw = Slide();
  Frames(2);
  // Only the root is destroyed by name. The mover goes with it as its child, and the tween has to
  // notice that.
  scene.Destroy(root.gameObject());
  Frames(3);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, MaterialOfARemovedRenderer_EndsTheTween) {
  GameObject& piece = scene.CreateObject("PlaneObject");
  auto& r = piece.AddComponent<MeshRenderer>();
  r.SetMaterial(Material::Make("white", {1, 1, 1, 1}));
  // No link is set: the tween has to end because the renderer that holds the material is gone.
  Tween tw = Tweening::Color(r.materialPtr(), {1, 0, 0, 1}, 1);
  Frames(3);
  scene.Destroy(piece);
  Frames(3);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FALSE(tw.IsComplete());
}

TEST_F(TweenTest, SetLink_EndsAMaterialTweenWithItsObject) {
  GameObject& owner = scene.CreateObject("owner");
  // The test keeps its own pointer, so the material outlives the owner and its color can still be
  // read; only the link ties the tween to the object.
  auto m = Material::Make("kept", {1, 1, 1, 1});
  Tween tw = Tweening::Color(m, {0, 0, 0, 1}, 1).SetLink(owner);
  Frames(3);
  ::Color left = m->color;
  scene.DestroyImmediate(owner);
  Frames(3);
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(m->color, left);
}

TEST_F(TweenTest, Handle_OutlivesTheEngineSafely) {
  Tween tw;
  {
    auto other = std::make_unique<Engine>();
    Transform& t = other->scene().CreateObject("x").transform();
    tw = Tweening::Move(t, {1, 0, 0}, 1);
    other->Frame();
  }
  // The other engine was destroyed at the end of the block, so the fixture's engine is made
  // current again before the stale handle is used.
  engine.MakeCurrent();
  EXPECT_FALSE(tw.IsActive());
  tw.Kill(true);
  tw.Play();
  EXPECT_FALSE(tw.IsComplete());
}
