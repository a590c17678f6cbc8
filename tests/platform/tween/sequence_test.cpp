/*
 * Builds tween sequences, steps the engine frame by frame and checks target values, callback order
 * and handle state. At 30 frames a second, a half-second tween ends on frame 15, which is where
 * the frame counts come from. Appending hands a tween over to the sequence, which from then on
 * drives it, pauses it and ends it. Building has to be finished before the first frame, since a
 * started sequence refuses additions.
 */
#include "tween_fixture.hpp"

#include <string>
#include <vector>

namespace {
class SequenceTest : public TweenFixture {
 protected:
  Transform& mover = Object("mover");
  std::vector<std::string> log;
  // The closure keeps its own copy of the text but points back at the fixture for the log.
  std::function<void()> Note(std::string text) {
    return [this, text] { log.push_back(text); };
  }
  // Linear, so that half the time means half the distance in the checks.
  Tween Slide(const Vec3& to, float seconds) { return Tweening::Move(mover, to, seconds).SetEase(Ease::Linear); }
};

const ::Color kWhite(1, 1, 1, 1);
const ::Color kRed(1, 0, 0, 1);
}  // namespace

TEST_F(SequenceTest, Append_LaterTweensStartWhereTheEarlierOnesLeftTheTarget) {
  auto seq = Tweening::Sequence();
  seq.Append(Slide({1, 0, 0}, 1)).Append(Slide({1, 0, 2}, 1));
  EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
  // 1.5 s is halfway through the second slide. Had that slide taken its start when it was created,
  // at the origin, x would be 0.5 here instead of 1.
  Frames(45);
  EXPECT_NEAR(mover.position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(mover.position().z, 1.0f, 1e-4f);
  EXPECT_EQ(FramesUntil([&] { return !seq.IsActive(); }), 15);
  EXPECT_EQ(mover.position(), Vec3(1, 0, 2));
}

TEST_F(SequenceTest, Callbacks_RunInTimeLineOrderWithTheTweensBetweenThem) {
  auto seq = Tweening::Sequence();
  seq.AppendCallback(Note("first"))
      .Append(Slide({1, 0, 0}, 0.5f).OnComplete(Note("slid")))
      .AppendCallback(Note("second"))
      .AppendInterval(0.5f)
      .AppendCallback(Note("third"));
  seq.OnComplete(Note("done"));
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  // Frame 15 ends the slide. Its own completion callback comes before the sequence callback placed
  // at that same moment.
  Frames(14);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "slid", "second"}));
  Frames(14);
  EXPECT_EQ(log.size(), 3u) << "the interval is still running";
  // Frame 30 ends the interval, and the last callback still runs before the sequence reports its
  // own completion.
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "slid", "second", "third", "done"}));
}

TEST_F(SequenceTest, RestartLoops_ColourFlashLastsThreeTimesItsLengthAndEndsWhite) {
  auto mat = Material::Make("piece", {0.5f, 0.5f, 0.5f, 1});
  auto seq = Tweening::Sequence();
  // A tween of zero length takes no time but still sets its value, so every loop begins at white.
  seq.Append(Tweening::Color(mat, kWhite, 0))
      .Append(Tweening::Color(mat, kRed, 1))
      .Append(Tweening::Color(mat, kWhite, 1));
  seq.SetLoops(3, LoopType::Restart);
  // Passing false leaves the loops out: 0 + 1 + 1 = 2 s, and three loops make 6 s.
  EXPECT_FLOAT_EQ(seq.Duration(false), 2.0f);
  EXPECT_FLOAT_EQ(seq.Duration(), 6.0f);
  engine.Frame();
  EXPECT_EQ(mat->color.r, 1.0f) << "white at once, then towards red";
  EXPECT_LT(mat->color.g, 1.0f);
  EXPECT_GT(mat->color.g, 0.8f);
  // 90 frames so far are 3 s: one loop of 2 s plus the 1 s fade to red.
  Frames(59 + 30);  // one loop and half the next: red
  EXPECT_NEAR(mat->color.r, 1.0f, 1e-5f);
  EXPECT_NEAR(mat->color.g, 0.0f, 1e-5f);
  int more = FramesUntil([&] { return !seq.IsActive(); });
  EXPECT_EQ(90 + more, 180);
  EXPECT_EQ(mat->color, kWhite);
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(SequenceTest, RestartLoops_StartEachLoopFromTheFirstLoopsStartValues) {
  auto seq = Tweening::Sequence();
  seq.AppendInterval(0.5f).Append(Slide({2, 0, 0}, 0.5f)).SetLoops(2);
  // Frame 30 is the loop boundary and already counts as the start of loop two, so x is 0 there and
  // not 2. Start values are kept from the first loop; taken afresh, the second slide would run
  // from 2 to 2.
  Frames(30);
  EXPECT_NEAR(mover.position().x, 0.0f, 1e-4f) << "back at the start for the second loop's interval";
  Frames(10);
  EXPECT_EQ(mover.position(), Vec3(0)) << "still in the interval";
  Frames(20);
  EXPECT_EQ(mover.position(), Vec3(2, 0, 0));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, Callbacks_RunOncePerLoop) {
  auto seq = Tweening::Sequence();
  seq.AppendCallback(Note("tick")).AppendInterval(0.2f).SetLoops(3);
  // Three loops of 0.2 s are 18 frames. The callback sits at the start of each loop, and the end
  // of the last one must not trigger it a fourth time.
  Frames(20);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, OnlyCallbacks_CompleteOnTheFirstStepInOrder) {
  auto seq = Tweening::Sequence();
  seq.AppendCallback(Note("a")).AppendCallback(Note("b"));
  // Even without any length, the callbacks wait for the first frame instead of running while the
  // sequence is built.
  EXPECT_EQ(seq.Duration(), 0.0f);
  engine.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, AppendedTweens_AreDrivenOnlyByTheSequence) {
  Tween slide = Slide({1, 0, 0}, 0.5f);
  auto seq = Tweening::Sequence();
  seq.Append(slide);
  seq.Pause();
  // Has no effect on an appended tween: whether it plays follows the sequence, as the check after
  // seq.Play() shows.
  slide.Play();
  Frames(10);
  EXPECT_EQ(mover.position(), Vec3(0));
  EXPECT_FALSE(slide.IsPlaying());
  EXPECT_TRUE(slide.IsActive());
  EXPECT_EQ(engine.tweens().count(), 1) << "only the sequence runs on its own";
  seq.Play();
  EXPECT_TRUE(slide.IsPlaying());
  Frames(15);
  EXPECT_EQ(mover.position(), Vec3(1, 0, 0));
  EXPECT_FALSE(slide.IsActive()) << "ends with the sequence";
}

TEST_F(SequenceTest, Join_RunsBesideThePreviousTween) {
  auto seq = Tweening::Sequence();
  seq.Append(Slide({1, 0, 0}, 0.5f)).Join(Tweening::Scale(mover, 2.0f, 1.0f).SetEase(Ease::Linear));
  // The joined tween starts together with the slide, so the length is the longer of 0.5 and 1.0,
  // not their sum.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  Frames(15);
  EXPECT_EQ(mover.position(), Vec3(1, 0, 0));
  EXPECT_NEAR(mover.localScale().x, 1.5f, 1e-5f);
  Frames(15);
  EXPECT_EQ(mover.localScale(), Vec3(2));
}

TEST_F(SequenceTest, ScaleThenDestroy_ShrinksTheObjectAndRemovesIt) {
  GameObject& prop = mover.gameObject();
  Ref<GameObject> ref(prop);
  auto seq = Tweening::Sequence();
  // The callback comes after the tween has written its final scale, so destroying the target here
  // cuts nothing short and the sequence still counts as complete.
  seq.Append(Tweening::Scale(prop.transform(), 0.1f, 0.5f)).AppendCallback([&scene = scene, &prop] {
    EXPECT_EQ(prop.transform().localScale(), Vec3(0.1f));
    scene.Destroy(prop);
  });
  Frames(15);
  EXPECT_FALSE(ref.get());
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(SequenceTest, PausedLoopingSaw_MovesOnlyWhilePlaying) {
  Transform& body = Object("body");
  Transform& saw = Object("saw");
  saw.SetParent(&body, false);
  const Vec3 rest(0, 0.5f, 0.3f);
  saw.SetLocalPosition(rest);
  auto sq = Tweening::Sequence();
  // The target is worked out once, from the saw's direction at this moment.
  sq.Append(Tweening::LocalMove(saw, rest + saw.right() * 0.25f, 0.1f))
      .Append(Tweening::LocalMove(saw, rest, 0.1f))
      .SetLoops(-1);
  sq.Pause();
  Frames(10);
  EXPECT_EQ(saw.localPosition(), rest);
  sq.Play();
  engine.Frame();
  EXPECT_NE(saw.localPosition(), rest);
  // With the single frame above this makes 6 frames, or 0.2 s, which brings the saw back to rest.
  Frames(5);  // a whole loop of 0.2 s
  EXPECT_NEAR(glm::length(saw.localPosition() - rest), 0.0f, 1e-5f);
  Frames(2);
  sq.Pause();
  Vec3 held = saw.localPosition();
  Frames(10);
  EXPECT_EQ(saw.localPosition(), held);
  EXPECT_TRUE(sq.IsActive());
}

TEST_F(SequenceTest, Append_IsRefusedOnceStartedOrForTweensAlreadyTaken) {
  auto seq = Tweening::Sequence();
  Tween slide = Slide({1, 0, 0}, 0.5f);
  // The second append of the same tween is dropped, and so is appending the sequence to itself;
  // the length stays 0.5 s.
  seq.Append(slide).Append(slide);
  seq.Append(seq);
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  auto other = Tweening::Sequence();
  other.Append(slide);
  EXPECT_EQ(other.Duration(), 0.0f);
  // This frame starts the sequence and closes it to further additions.
  engine.Frame();
  Tween late = Tweening::Scale(mover, 3.0f, 1.0f);
  seq.Append(late).AppendInterval(5).AppendCallback(Note("late"));
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  EXPECT_TRUE(late.IsPlaying()) << "refused, so it runs on its own";
}

TEST_F(SequenceTest, Append_OfAnOuterSequenceIntoItsInnerIsRefused) {
  auto outer = Tweening::Sequence();
  auto inner = Tweening::Sequence();
  inner.AppendInterval(1);
  outer.Append(inner);
  // Accepting this would make each sequence contain the other, leaving neither with a finite
  // length.
  inner.Append(outer);
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  EXPECT_FLOAT_EQ(inner.Duration(), 1.0f);
}

TEST_F(SequenceTest, Nested_SequenceRunsInsideItsParent) {
  auto inner = Tweening::Sequence();
  inner.Append(Slide({1, 0, 0}, 0.5f)).AppendCallback(Note("inner"));
  auto outer = Tweening::Sequence();
  outer.Append(inner).Append(Slide({1, 1, 0}, 0.5f)).AppendCallback(Note("outer"));
  EXPECT_FLOAT_EQ(outer.Duration(), 1.0f);
  Frames(15);
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
  Frames(15);
  EXPECT_EQ(mover.position(), Vec3(1, 1, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(SequenceTest, KillWithComplete_RunsTheRestAndEndsOnFinalValues) {
  auto seq = Tweening::Sequence();
  seq.Append(Slide({1, 0, 0}, 1)).AppendCallback(Note("end")).Append(Slide({1, 0, 4}, 1));
  Frames(5);
  // Kill(true) plays out what is left: the second slide reaches its end and the callback between
  // the two still runs.
  seq.Kill(true);
  EXPECT_EQ(mover.position(), Vec3(1, 0, 4));
  EXPECT_EQ(log, (std::vector<std::string>{"end"}));
}

TEST_F(SequenceTest, KillFromACallback_StopsTheRest) {
  Sequence seq = Tweening::Sequence();
  // The sequence is killed from inside its own update, so stepping must stop right after this
  // callback and not go on to the slide due in the same frame.
  seq.AppendCallback([&] { seq.Kill(); }).Append(Slide({1, 0, 0}, 0.2f)).AppendCallback(Note("never"));
  Frames(10);
  EXPECT_EQ(mover.position(), Vec3(0));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoops_PlayBackToTheStart) {
  auto seq = Tweening::Sequence();
  seq.Append(Slide({1, 0, 0}, 0.5f)).Append(Slide({1, 0, 1}, 0.5f)).SetLoops(2, LoopType::Yoyo);
  // 1 s forward and 0.5 s back: the second slide is undone, so z is 0, while x is still 1 because
  // the first slide has not begun to reverse.
  Frames(45);
  EXPECT_NEAR(mover.position().x, 1.0f, 1e-5f);
  EXPECT_NEAR(mover.position().z, 0.0f, 1e-4f);
  Frames(15);
  EXPECT_EQ(mover.position(), Vec3(0));
}

TEST_F(SequenceTest, RemovedTarget_EndsTheWholeSequence) {
  Transform& other = Object("other");
  auto seq = Tweening::Sequence();
  seq.Append(Tweening::Scale(other, 0.1f, 0.5f)).AppendCallback(Note("destroy"));
  Frames(5);
  scene.Destroy(other.gameObject());
  // 25 frames in all, well past frame 15 where the callback was due.
  Frames(20);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(log.empty()) << "the callback that would use the object never runs";
}

TEST_F(SequenceTest, NestedTweenCompletion_WaitsForTheSequence) {
  Tween first = Slide({1, 0, 0}, 0.2f);
  auto seq = Tweening::Sequence();
  seq.Append(first).AppendInterval(0.5f);
  // The tween finishes at frame 6 but the sequence lasts 0.7 s, or 21 frames. Until then the tween
  // is complete yet still active, because a sequence may need it again.
  Frames(10);
  EXPECT_TRUE(first.IsComplete());
  EXPECT_TRUE(first.IsActive());
  // Despite its name, `done` converts to true while the tween is still held and to false once it
  // has ended with the sequence.
  EXPECT_TRUE(static_cast<bool>(first.Completion().done));
  Frames(11);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(first.Completion().done);
}

TEST_F(SequenceTest, InertSequence_IgnoresEverything) {
  Sequence none;
  none.Append(Slide({1, 0, 0}, 1)).AppendCallback(Note("x")).AppendInterval(1).Join(Tween());
  EXPECT_FALSE(none.IsActive());
  // Wrapping the core of a plain tween gives an invalid handle, since only a sequence's own core
  // is accepted.
  Sequence notASequence(Slide({1, 0, 0}, 1).core());
  EXPECT_FALSE(notASequence.valid());
}
