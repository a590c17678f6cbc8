/*
 * Checks what each tween factory animates: position, rotation, scale, colour, jumps and shakes.
 * Most tests start a tween, run a number of frames at 30 per second, then compare a value on the
 * way with a hand-computed one and the final value with the target. Values on the way are compared
 * with a tolerance, while end values are mostly compared exactly, because a finished tween must
 * leave no rounding drift. Linear ease is set where a test needs progress to equal elapsed time.
 */
#include "tween_fixture.hpp"

#include "platform/math/rotation.hpp"
#include "platform/scene/mesh_renderer.hpp"

#include <cmath>

namespace {
class TweeningTest : public TweenFixture {
 protected:
  // The rotation a transform holds when set to `q` directly.
  Quat Held(const Quat& q, bool local = false) {
    // Sends the quaternion through the same setter and getter as the tweened object. Whatever
    // storing does to its components then happens on both sides, which lets tests compare
    // rotations with exact equality.
    Transform& ref = Object("reference");
    if (local)
      ref.SetLocalRotation(q);
    else
      ref.SetRotation(q);
    return local ? ref.localRotation() : ref.rotation();
  }
};

void ExpectVecNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(TweeningTest, Move_EndsExactlyOnTargetAfterItsDuration) {
  Transform& t = Object("mover", {1, 2, 3});
  const Vec3 to(4.1f, -5.3f, 6.7f);
  Tween tw = Tweening::Move(t, to, 1.0f);
  // One frame short of the 30 that make up a second, so the tween must still be under way.
  Frames(29);
  EXPECT_TRUE(tw.IsActive());
  EXPECT_NE(t.position(), to);
  Frames(1);
  EXPECT_EQ(t.position(), to);
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_FALSE(tw.IsActive());
  EXPECT_FLOAT_EQ(tw.Duration(), 1.0f);
}

TEST_F(TweeningTest, Move_StartsFromWhereTheTargetIsWhenItFirstRuns) {
  Transform& t = Object("mover", {10, 0, 0});
  Tweening::Move(t, {3, 0, 0}, 1.0f).SetEase(Ease::Linear);
  // Moves the object after the tween is created but before its first step. Half way from 0 to 3 is
  // 1.5, whereas a start read at creation would give 6.5.
  t.SetPosition({0, 0, 0});
  Frames(15);
  ExpectVecNear(t.position(), {1.5f, 0, 0});
}

TEST_F(TweeningTest, Move_UsesTheDefaultEaseWhenUnset) {
  Transform& t = Object("mover");
  Tweening::Move(t, {1, 0, 0}, 1.0f);
  Frames(15);
  // Out-quad is 1 - (1 - t)^2, so t = 0.5 gives 1 - 0.25 = 0.75.
  EXPECT_NEAR(t.position().x, 0.75f, 1e-5f);  // out-quad at one half
}

TEST_F(TweeningTest, Move_ReachesAWorldTargetUnderAMovedParent) {
  Transform& parent = Object("parent", {5, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  Transform& child = Object("child");
  child.SetParent(&parent, false);
  // The parent is shifted and turned, so world and local positions differ. The target counts in
  // world space, and the check allows for rounding in the conversion.
  Tweening::Move(child, {1, 2, 3}, 0.5f);
  Frames(15);
  ExpectVecNear(child.position(), {1, 2, 3});
}

TEST_F(TweeningTest, LocalMove_EndsExactlyOnLocalTarget) {
  Transform& parent = Object("parent", {5, 1, 0});
  Transform& child = Object("child");
  child.SetParent(&parent, false);
  const Vec3 to(0.25f, 0.1f, -0.3f);
  Tween tw = Tweening::LocalMove(child, to, 0.1f);
  Frames(3);
  EXPECT_EQ(child.localPosition(), to);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweeningTest, MoveY_ChangesOnlyItsAxis) {
  Transform& t = Object("mover", {1, 2, 3});
  Tweening::MoveY(t, 7, 0.5f);
  Frames(5);
  // Changes x and z in the middle of the tween. A tween that wrote the whole vector would pull
  // them back to 1 and 3.
  t.SetPosition({9, t.position().y, -4});  // the other axes stay free
  Frames(10);
  EXPECT_EQ(t.position(), Vec3(9, 7, -4));
}

TEST_F(TweeningTest, Rotate_FastEndsOnTheEulerTargetTheShortWayRound) {
  Transform& t = Object("turner");
  const Vec3 to(0, 270, 0);
  Tweening::Rotate(t, to, 1.0f).SetEase(Ease::Linear);
  // From 0 to 270 degrees the short way is 90 degrees backwards. Half of that is -45, which reads
  // as 315.
  Frames(15);
  EXPECT_NEAR(t.eulerAngles().y, 315.0f, 1e-3f) << "a quarter turn back, not three forward";
  Frames(15);
  EXPECT_EQ(t.rotation(), Held(Rotation::Euler(to)));
}

TEST_F(TweeningTest, Rotate_FastHalfTurnStaysLevel) {
  Transform& t = Object("turner");
  t.SetEulerAngles({0, 30, 0});
  // From 30 to 210 degrees is exactly half a turn, where the shortest way has no unique axis. The
  // up vector shows that the turn stays about the vertical. At 0.25 s the tween lasts 7.5 frames,
  // so it ends on the eighth.
  Tweening::Rotate(t, {0, 210, 0}, 0.25f);
  for (int i = 0; i < 8; ++i) {
    engine.Frame();
    EXPECT_NEAR(t.up().y, 1.0f, 1e-5f) << "frame " << i;
  }
  EXPECT_EQ(t.rotation(), Held(Rotation::Euler(0, 210, 0)));
}

TEST_F(TweeningTest, Rotate_FullTurnSpinsOnceRoundThroughTheEulerAngles) {
  Transform& t = Object("prop");
  // 0 and 360 degrees are the same orientation, so a shortest-way turn would not move at all. This
  // mode goes through the angles instead: 15 of 60 frames give 90 degrees and 45 give 270.
  Tween tw = Tweening::Rotate(t, {0, 360, 0}, 2.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(t.eulerAngles().y, 270.0f, 1e-3f);
  Frames(15);
  EXPECT_EQ(t.rotation(), Held(Rotation::Euler(0, 360, 0)));
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweeningTest, Rotate_FullTurnLoopingForeverKeepsSpinning) {
  Transform& t = Object("prop");
  Tween tw = Tweening::Rotate(t, {0, 360, 0}, 2.0f, RotateMode::FastBeyond360)
                 .SetEase(Ease::Linear)
                 .SetLoops(-1, LoopType::Restart);
  // Three seconds of a two-second loop make 540 degrees, which reads as 180. With endless loops
  // the total duration is infinite, while the duration of one loop stays 2 s.
  Frames(90);  // one and a half turns
  EXPECT_NEAR(t.eulerAngles().y, 180.0f, 1e-3f);
  EXPECT_TRUE(tw.IsActive());
  EXPECT_TRUE(std::isinf(tw.Duration()));
  EXPECT_FLOAT_EQ(tw.Duration(false), 2.0f);
}

TEST_F(TweeningTest, LocalRotate_FullTurnUnderARotatedParentEndsOnTheLocalTarget) {
  Transform& parent = Object("character");
  parent.SetEulerAngles({0, 70, 0});
  Transform& child = Object("prop");
  child.SetParent(&parent, false);
  Tweening::LocalRotate(child, {0, 360, 0}, 0.3f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  // Six of nine frames are two thirds of 360 degrees, or 240. The parent's 70 degrees play no
  // part, since the angles are local.
  Frames(6);
  EXPECT_NEAR(child.localEulerAngles().y, 240.0f, 1e-2f);
  Frames(3);
  EXPECT_EQ(child.localRotation(), Held(Rotation::Euler(0, 360, 0), true));
}

TEST_F(TweeningTest, Scale_GrowsWithSineEaseInToTheExactScale) {
  Transform& t = Object("web");
  t.SetLocalScale(Vec3(0.2f));
  Tweening::Scale(t, Vec3(1), 0.5f).SetEase(Ease::InSine);
  Frames(10);  // two thirds of the way
  // In-sine is 1 - cos(t * pi / 2). At t = 2/3 the angle is pi / 3 and the ease gives 0.5, so the
  // scale is 0.2 + 0.8 * 0.5 = 0.6.
  float expected = 0.2f + 0.8f * (1 - std::cos(3.14159265f / 3));
  ExpectVecNear(t.localScale(), Vec3(expected));
  Frames(5);
  EXPECT_EQ(t.localScale(), Vec3(1));
}

TEST_F(TweeningTest, Scale_UniformOverloadScalesEveryAxis) {
  Transform& t = Object("prop");
  t.SetLocalScale({0.5f, 1, 2});
  Tweening::Scale(t, 0.1f, 0.5f);
  Frames(15);
  EXPECT_EQ(t.localScale(), Vec3(0.1f));
}

TEST_F(TweeningTest, Color_EndsExactlyOnTheColour) {
  auto m = Material::Make("piece", {0.2f, 0.4f, 0.6f, 1});
  const ::Color red(1, 0, 0, 1);
  Tweening::Color(m, red, 1.0f).SetEase(Ease::Linear);
  Frames(15);
  // Half way, red has gone from 0.2 towards 1 and is at 0.6, and green from 0.4 towards 0 and is
  // at 0.2.
  EXPECT_NEAR(m->color.r, 0.6f, 1e-5f);
  EXPECT_NEAR(m->color.g, 0.2f, 1e-5f);
  Frames(15);
  EXPECT_EQ(m->color, red);
}

TEST_F(TweeningTest, Fade_OfZeroDurationHidesAtOnceAndKeepsTheColour) {
  auto m = Material::Make("line", {0, 0, 0, 1});
  int completions = 0;
  Tween tw = Tweening::Fade(m, 0, 0).OnComplete([&] { ++completions; });
  engine.Frame();
  EXPECT_EQ(m->color, ::Color(0, 0, 0, 0));
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_EQ(completions, 1);
  // More frames must not run the callback a second time.
  Frames(3);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweeningTest, Color_OfARendererMaterialTouchesOnlyThatRenderer) {
  auto shared = Material::Make("white", {1, 1, 1, 1});
  auto& a = scene.CreateObject("a").AddComponent<MeshRenderer>();
  auto& b = scene.CreateObject("b").AddComponent<MeshRenderer>();
  a.SetMaterial(shared);
  b.SetMaterial(shared);
  // Both renderers were given the same material, so the one handed out here has to belong to `a`
  // alone, or `b` would turn red too.
  Tweening::Color(a.materialPtr(), {1, 0, 0, 1}, 0.1f);
  Frames(3);
  EXPECT_EQ(a.material().color, ::Color(1, 0, 0, 1));
  EXPECT_EQ(b.sharedMaterial->color, ::Color(1, 1, 1, 1));
}

TEST_F(TweeningTest, Color_WithoutMaterialIsInert) {
  Tween tw = Tweening::Color(nullptr, {1, 0, 0, 1}, 1);
  EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweeningTest, Jump_EndsExactlyOnTheTarget) {
  Transform& t = Object("player", {0.3f, 0.05f, -1.7f});
  const Vec3 to(2.6f, 0.05f, 3.9f);
  Tween tw = Tweening::Jump(t, to, 3, 1, 1.0f, false).SetEase(Ease::InOutSine);
  int frames = FramesUntil([&] { return !tw.IsActive(); });
  EXPECT_EQ(frames, 30);
  EXPECT_EQ(t.position(), to);
  EXPECT_TRUE(tw.IsComplete());
}

TEST_F(TweeningTest, Jump_HopsToItsPowerAboveTheBaseLine) {
  Transform& t = Object("player");
  Tweening::Jump(t, {4, 0, 0}, 3, 1, 1.0f).SetEase(Ease::Linear);
  float highest = 0;
  for (int i = 0; i < 30; ++i) {
    engine.Frame();
    highest = std::fmax(highest, t.position().y);
    // The fifteenth frame is 0.5 s, the middle of a single hop, where the height equals the jump
    // power of 3 and x is half of 4.
    if (i == 14) {
      EXPECT_NEAR(t.position().y, 3.0f, 1e-4f) << "the top of the hop is half way";
      EXPECT_NEAR(t.position().x, 2.0f, 1e-4f);
    }
  }
  EXPECT_NEAR(highest, 3.0f, 1e-4f);
}

TEST_F(TweeningTest, Jump_SeveralHopsTouchTheBaseLineBetweenThem) {
  Transform& t = Object("player");
  Tweening::Jump(t, {0, 1, 0}, 2, 2, 1.0f).SetEase(Ease::Linear);
  Frames(15);  // between the two hops
  // The first of two hops has just landed. The base line itself climbs from 0 to 1, so half way it
  // lies at 0.5 with no hop height added.
  EXPECT_NEAR(t.position().y, 0.5f, 1e-4f);
  Frames(15);
  EXPECT_EQ(t.position(), Vec3(0, 1, 0));
}

TEST_F(TweeningTest, ShakePosition_ReturnsExactlyToItsStartAndStaysWithinStrength) {
  Transform& piece = Object("PlaneObject", {0.37f, 0.01f, -2.21f});
  const Vec3 start = piece.position();
  const Vec3 strength(0.5f, 0, 0.5f);
  Tween tw = Tweening::ShakePosition(piece, 7, strength, 10, 90, false, true);
  float widest = 0;
  // 7 s at 30 frames per second is 210 frames, so the last pass also ends the tween.
  for (int i = 0; i < 210; ++i) {
    engine.Frame();
    Vec3 off = piece.position() - start;
    EXPECT_LE(std::abs(off.x), strength.x + 1e-5f);
    EXPECT_EQ(piece.position().y, start.y) << "an axis without strength never moves";
    EXPECT_LE(std::abs(off.z), strength.z + 1e-5f);
    widest = std::fmax(widest, glm::length(off));
  }
  // Without this check a shake that never moved the object would pass the bounds above.
  EXPECT_GT(widest, 0.2f) << "it did shake";
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(piece.position(), start);
}

TEST_F(TweeningTest, ShakePosition_FadesOutTowardsTheEnd) {
  Transform& piece = Object("piece");
  Tweening::ShakePosition(piece, 2, Vec3(1, 1, 1), 10, 90, false, true);
  float early = 0, late = 0;
  for (int i = 0; i < 60; ++i) {
    engine.Frame();
    float d = glm::length(piece.position());
    // Compares the peak of the first 15 frames with that of the last 10, so single offsets that
    // happen to be small do not decide the result.
    if (i < 15) early = std::fmax(early, d);
    if (i >= 50) late = std::fmax(late, d);
  }
  EXPECT_LT(late, early * 0.5f);
}

TEST_F(TweeningTest, ShakePosition_SnappingKeepsPositionsOnWholeUnits) {
  Transform& piece = Object("piece", {1, 0, 0});
  // Snapping is on and fading is off. The start lies on whole units, and a strength of 3 leaves
  // room for offsets that do not round to zero.
  Tweening::ShakePosition(piece, 1, Vec3(3, 0, 3), 10, 90, true, false);
  for (int i = 0; i < 30; ++i) {
    engine.Frame();
    Vec3 p = piece.position();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.z, std::round(p.z));
  }
  EXPECT_EQ(piece.position(), Vec3(1, 0, 0));
}

TEST_F(TweeningTest, ShakePosition_IsTheSameForTheSameSeed) {
  auto run = [](std::uint64_t seed) {
    // Each run has its own engine, so the path depends on the seed and not on random numbers used
    // up by an earlier run.
    Engine e(seed);
    Transform& t = e.scene().CreateObject("piece").transform();
    Tweening::ShakePosition(t, 1, Vec3(0.5f, 0, 0.5f));
    std::vector<Vec3> path;
    for (int i = 0; i < 30; ++i) {
      e.Frame();
      path.push_back(t.position());
    }
    return path;
  };
  auto a = run(7);
  EXPECT_EQ(a, run(7));
  EXPECT_NE(a, run(8));
  // The engines made by the runs are gone by now, so the fixture's engine is made current again.
  engine.MakeCurrent();
}
