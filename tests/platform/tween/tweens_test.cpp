/*
 * Checks the service that holds an engine's running tweens: killing them by target or all at once,
 * counting them, stepping them and having no current service. Tweens are created through the
 * Tweening factories, which register them with the current service, and the tests then look at the
 * handles and at the service's own count. The kill calls return how many tweens they ended.
 */
#include "tween_fixture.hpp"

#include "platform/tween/tweens.hpp"

namespace {
class TweensTest : public TweenFixture {
 protected:
  Tweens& tweens = engine.tweens();
};
}  // namespace

TEST_F(TweensTest, Current_IsTheEnginesService) { EXPECT_EQ(Tweens::current(), &tweens); }

TEST_F(TweensTest, Kill_EndsEveryTweenOfTheTargetOnly) {
  Transform& a = Object("a");
  Transform& b = Object("b");
  Tween moveA = Tweening::Move(a, {1, 0, 0}, 1);
  Tween scaleA = Tweening::Scale(a, 2.0f, 1);
  Tween moveB = Tweening::Move(b, {1, 0, 0}, 1);
  Frames(3);
  EXPECT_EQ(tweens.Kill(a), 2);
  EXPECT_FALSE(moveA.IsActive());
  EXPECT_FALSE(scaleA.IsActive());
  EXPECT_TRUE(moveB.IsActive());
  EXPECT_EQ(tweens.count(), 1);
  EXPECT_EQ(tweens.Kill(a), 0);
}

TEST_F(TweensTest, Kill_WithCompleteJumpsToTheEnds) {
  Transform& a = Object("a");
  int completions = 0;
  Tweening::Move(a, {1, 2, 3}, 1).OnComplete([&] { ++completions; });
  Frames(2);
  EXPECT_EQ(Tweening::Kill(a, true), 1);
  EXPECT_EQ(a.position(), Vec3(1, 2, 3));
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, Kill_EndsASequenceHoldingATweenOfTheTarget) {
  Transform& a = Object("a");
  Transform& b = Object("b");
  bool called = false;
  auto seq = Tweening::Sequence();
  seq.Append(Tweening::Move(b, {1, 0, 0}, 0.1f)).Append(Tweening::Move(a, {1, 0, 0}, 0.1f)).AppendCallback([&] {
    called = true;
  });
  engine.Frame();
  // The tween of `a` is second in the sequence and has not begun, yet it brings the whole sequence
  // down. The result is 1 because the sequence counts as one.
  EXPECT_EQ(tweens.Kill(a), 1);
  Frames(10);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(called);
  EXPECT_EQ(a.position(), Vec3(0));
}

TEST_F(TweensTest, KillAll_EndsEverything) {
  Transform& a = Object("a");
  Tween t1 = Tweening::Move(a, {1, 0, 0}, 1);
  Tween t2 = Tweening::Sequence().AppendInterval(1);
  EXPECT_EQ(tweens.KillAll(), 2);
  EXPECT_FALSE(t1.IsActive());
  EXPECT_FALSE(t2.IsActive());
  EXPECT_EQ(tweens.count(), 0);
}

TEST_F(TweensTest, Count_DropsEndedTweens) {
  Transform& a = Object("a");
  Tweening::Move(a, {1, 0, 0}, 0.1f);
  // Loops forever, so it is the one tween left after the three frames that finish the 0.1 s move.
  Tweening::Move(a, {1, 0, 0}, 1).SetLoops(-1);
  EXPECT_EQ(tweens.count(), 2);
  Frames(3);
  EXPECT_EQ(tweens.count(), 1);
}

TEST_F(TweensTest, Factories_WithoutAServiceGiveInertHandles) {
  Transform& a = Object("a");
  Tweens::SetCurrent(nullptr);
  Tween t = Tweening::Move(a, {1, 0, 0}, 1);
  Sequence s = Tweening::Sequence();
  EXPECT_EQ(Tweening::Kill(a), 0);
  // The engine has to be current again before frames run. The frames then show that nothing was
  // registered in the meantime.
  engine.MakeCurrent();
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
  Frames(3);
  EXPECT_EQ(a.position(), Vec3(0));
}

TEST_F(TweensTest, Step_WithZeroTimeHoldsButStillDropsTweensOfRemovedTargets) {
  Transform& a = Object("a");
  auto m = Material::Make("m", {1, 1, 1, 1});
  Tween move = Tweening::Move(a, {1, 0, 0}, 1);
  Tween colour = Tweening::Color(m, {0, 0, 0, 1}, 1);
  tweens.Step(0);
  EXPECT_EQ(a.position(), Vec3(0));
  // Releases the test's pointer to the material. The tween must not keep the material alive, so
  // the next step finds its target gone and drops the tween even though no time passes.
  m.reset();
  tweens.Step(0);
  EXPECT_FALSE(colour.IsActive());
  EXPECT_TRUE(move.IsActive());
}
