/*
 * Drives the player's ControlMove through whole engine frames in a generated arena and reads back
 * what each frame left behind. Steering goes in through the axis overrides or the stick, Run
 * advances the frames, and the checks then look at the rider's transform, its logical and visual
 * lines, its stay count and its saw. Several tests set the time scale to 0 and keep running
 * frames, since frames go on while game time stands still and nothing may be sampled, trimmed or
 * counted then.
 */
#include "arena_fixture.hpp"
#include "characters/saw.hpp"
#include "platform/time/clock.hpp"

namespace {
class ControlMoveTest : public ArenaTest {
 protected:
  void SetUp() override {
    // The level has to be generated before the player can be placed; the third frame then runs
    // with the player at its new spot.
    Run(2);
    player().transform().SetPosition({0, 0.26f, 0});
    Run(1);
  }
  Vec3 Pos() { return player().transform().position(); }
  void Axes(float v, float h) {
    engine.input().SetAxisOverride("Vertical", v);
    engine.input().SetAxisOverride("Horizontal", h);
  }
};
}  // namespace

TEST_F(ControlMoveTest, SquaredLengthOfExactlyATenthStandsStill) {
  Vec3 before = Pos();
  int stay = player().stayCount;
  float s = std::sqrt(0.05f);
  player().CombinedMove({.horizontal = s, .vertical = s});  // 0.05 + 0.05 = 0.1 (within rounding)
  // The threshold has to be exceeded, not just reached, so the position is compared exactly: even
  // a tiny step fails.
  EXPECT_EQ(Pos(), before);
  EXPECT_EQ(player().stayCount, stay + 1);
}

TEST_F(ControlMoveTest, SpeedDoesNotScaleWithTheDeflection) {
  // 0.09 + 0.04 = 0.13 lies just above the 0.1 threshold, so this is a small push that still moves
  // the rider.
  Axes(0.3f, 0.2f);  // m = 0.13
  Vec3 a = Pos();
  Run(10);
  float slow = glm::length(Vec2(Pos().x - a.x, Pos().z - a.z));
  Axes(1, 0);
  Vec3 b = Pos();
  Run(10);
  float fast = glm::length(Vec2(Pos().x - b.x, Pos().z - b.z));
  // 7 units a second for 10 frames at 30 a second is 2.33 units. Speed scaled by the deflection,
  // about 0.36 here, would give only 0.84.
  EXPECT_NEAR(slow, 7.0f * 10 / 30, 0.05f);
  EXPECT_NEAR(fast, 7.0f * 10 / 30, 0.05f);
}

TEST_F(ControlMoveTest, NegativeKeyboardAxesSteerTheOtherWay) {
  Axes(-0.5f, 0);
  Vec3 a = Pos();
  Run(5);
  // Five frames cover about 1.17 units, so a full unit backwards shows steady travel and not a
  // drift.
  EXPECT_LT(Pos().z, a.z - 1);
  // Within +-0.1 the keyboard leaves control to the joystick.
  Axes(0.05f, -0.05f);
  engine.input().SetStick({.horizontal = 1});
  Vec3 b = Pos();
  Run(15);
  EXPECT_GT(Pos().x, b.x + 2);
}

TEST_F(ControlMoveTest, FirstMoveSnapsTheFacingAndLaterTurnsAreSmoothed) {
  Axes(0, 1);  // to +x: the rider faces away from its travel
  Run(1);
  // Travel to +x would be a yaw of 90; facing away from it makes 270.
  EXPECT_NEAR(player().transform().eulerAngles().y, 270, 0.01f);
  Axes(1, 0);  // to +z: a 90 degree turn, spread over frames
  Run(1);
  float y = player().transform().eulerAngles().y;
  // Travel to +z ends at a yaw of 180, so after one frame the angle must lie strictly between 180
  // and the 270 it started from: neither snapped nor unmoved.
  EXPECT_GT(y, 180.5f);
  EXPECT_LT(y, 269.5f);
}

TEST_F(ControlMoveTest, LogicalPointsEveryStepFramesOverTheFloorAndATrimmedHead) {
  Axes(1, 0);
  int before = player().line->positionCount();
  Run(1);
  EXPECT_EQ(player().line->positionCount(), before + 1) << "the first frame over the floor samples";
  Run(9);
  EXPECT_EQ(player().line->positionCount(), before + 1);
  Run(1);
  // Frame 1 samples, frames 2 to 10 do not, and frame 11 samples again.
  EXPECT_EQ(player().line->positionCount(), before + 2);
  EXPECT_EQ(player().stayCount, -1);
  // The visual line takes a point every frame, so eleven frames give eleven points against two
  // logical ones.
  EXPECT_EQ(player().lineVisual->positionCount(), 11);
  // Riding in circles keeps the line at its length.
  Axes(0, 1);
  for (int i = 0; i < 30; ++i) {
    Axes(std::cos(i * 0.4f), std::sin(i * 0.4f));
    Run(10);
  }
  // The 300 frames of circling sample about 30 more logical points, so an untrimmed line would go
  // on growing.
  EXPECT_LE(player().line->positionCount(), player().maxPointCount + 2);
}

TEST_F(ControlMoveTest, TheSawSawsWhileMovingAndRestsWhileStill) {
  Saw* saw = player().saw.get();
  ASSERT_NE(saw, nullptr);
  Axes(1, 0);
  Run(3);
  EXPECT_TRUE(saw->playing());
  Axes(0, 0);
  Run(2);
  EXPECT_FALSE(saw->playing());
}

TEST_F(ControlMoveTest, NoSparklesPileUpWhileGameTimeStandsStill) {
  Axes(1, 0);
  Run(1);
  auto sparkles = [&] {
    // A Ref turns false once its object is destroyed, which the last loop relies on; raw pointers
    // would dangle.
    std::vector<Ref<GameObject>> out;
    for (GameObject* go : engine.scene().objects())
      if (go->name == "Sparkle") out.emplace_back(go);
    return out;
  };
  EXPECT_GE(sparkles().size(), 1u) << "a logical point leaves a sparkle";
  Time::SetTimeScale(0);
  Run(60);
  auto frozen = sparkles();
  Run(60);
  EXPECT_EQ(sparkles().size(), frozen.size()) << "no sampling, so no new sparkles";
  Time::SetTimeScale(1);
  Run(60);
  for (const auto& s : frozen) EXPECT_FALSE(s) << "the ones made before the pause play out";
}

TEST_F(ControlMoveTest, OffTheFloorWhileTimeStandsStillLeavesNoPileOfLines) {
  auto lines = [&] {
    int n = 0;
    for (GameObject* go : engine.scene().objects()) n += go->name == "Line";
    return n;
  };
  player().transform().SetPosition({0, 0.26f, 40});  // far off the plate, falling
  Axes(1, 0);
  Run(3);
  Time::SetTimeScale(0);
  // One frame passes at scale 0 before the count is taken, so that the comparison starts from the
  // frozen state.
  Run(1);
  int frozen = lines();
  Run(30);
  EXPECT_EQ(lines(), frozen);
}

TEST_F(ControlMoveTest, OffTheFloorTheEmptyPairIsKept) {
  auto lines = [&] {
    int n = 0;
    // Both names count, so one fresh pair raises the total by two.
    for (GameObject* go : engine.scene().objects()) n += go->name == "Line" || go->name == "LineVisual";
    return n;
  };
  // One unit short of the edge at z = 15: three frames reach about 14.7, still on the plate with a
  // trail.
  player().transform().SetPosition({0, 0.26f, 14});  // a little short of the far edge
  Axes(1, 0);
  Run(3);
  ASSERT_GT(player().line->positionCount(), 0) << "a trail on the plate";
  int before = lines();
  // Stops at the first frame with an empty line, so the references taken next name the fresh pair
  // and not the trail left behind.
  for (int i = 0; i < 30 && player().line->positionCount() > 0; ++i) Run(1);
  Ref<CutLine> line = player().line;
  Ref<LineRenderer> visual = player().lineVisual;
  EXPECT_EQ(line->positionCount(), 0) << "the trail was let go of at the edge";
  EXPECT_EQ(lines(), before + 2) << "one fresh pair for it";
  Run(10);  // off the plate with time running
  EXPECT_EQ(player().line, line);
  EXPECT_EQ(player().lineVisual, visual);
  EXPECT_EQ(lines(), before + 2) << "no new empty pairs";
}

TEST_F(ControlMoveTest, WhileGameTimeStandsStillLinesAndTheStayCountHold) {
  Axes(1, 0);
  Run(60);  // everyone has a trail
  Axes(0, 0);
  // Still frames first, so that the stay count is already under way when time stops.
  Run(5);
  struct Held {
    ControlMove* rider;
    // Copies of the points, so that later changes to the lines can't alter the snapshot they are
    // compared with.
    std::vector<Vec3> line, visual;
    int stayCount, remain;
  };
  auto snapshot = [&] {
    std::vector<Held> out;
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>())
      out.push_back({c, c->line->points.positions(), c->lineVisual->positions(), c->stayCount, c->remain});
    return out;
  };
  std::vector<Held> before = snapshot();
  ASSERT_EQ(before.size(), 3u);
  std::size_t registry = manager().intersections->size();

  Time::SetTimeScale(0);
  Run(10 * 30);  // long enough to push a whole trail out, or to start the stay cut
  std::vector<Held> paused = snapshot();
  ASSERT_EQ(paused.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].rider->gameObject().name);
    EXPECT_EQ(paused[i].line, before[i].line) << "no sampling, no trimming";
    EXPECT_EQ(paused[i].visual, before[i].visual);
    EXPECT_EQ(paused[i].stayCount, before[i].stayCount) << "no stay counting";
    EXPECT_EQ(paused[i].remain, before[i].remain);
  }
  EXPECT_EQ(manager().intersections->size(), registry);

  auto own = std::find_if(before.begin(), before.end(), [&](const Held& h) { return h.rider == &player(); });
  ASSERT_NE(own, before.end());
  Time::SetTimeScale(1);
  Run(4);
  // The axes are still at zero, so each of the four frames adds exactly one.
  EXPECT_EQ(player().stayCount, own->stayCount + 4) << "counting goes on once time runs";
}
