#include "arena_fixture.hpp"
#include "lines/cut_line.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/time/clock.hpp"

namespace {
constexpr int kFps = 30;

class LeaveMatchTest : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);  // the level is generated
    // One rival rides; the player stays put, so that no stay cut ends the match early.
    engine.scene().Destroy(rivals()[1]->gameObject());
    player().enableMove = false;
    Run(1);
  }
  int PairsNaming(const CutLine* l) {
    int n = 0;
    manager().intersections->ForEach([&](const Vec3&, const PairSet& set) {
      for (const auto& p : set) n += p.line.get() == l;
    });
    return n;
  }
};

struct LeaveCase {
  const char* name;
  bool frozen;     // the rider's own step stopped before it left
  bool intoWater;  // removed by the water rather than directly
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class LinesOfALeaverTest : public LeaveMatchTest, public ::testing::WithParamInterface<LeaveCase> {};
}  // namespace

TEST_P(LinesOfALeaverTest, AreLetGoOfAndDecayToNothing) {
  ControlMove& rival = *rivals()[0];
  Run(2 * kFps);  // a trail of its own
  Ref<CutLine> line = rival.line, visual = rival.clv;
  ASSERT_TRUE(line && visual);
  ASSERT_GT(line->positionCount(), 2);
  ASSERT_TRUE(line->attached());
  // The decay delay, then a visual point a frame and a logical one every step + 1 frames.
  const int decayFrames = 6 * kFps + (rival.maxPointCount + 2) * (rival.step + 1);

  if (GetParam().frozen) rival.enableMove = false;
  Ref<GameObject> rider = &rival.gameObject();
  if (GetParam().intoWater) {
    rider->transform().SetPosition({0, 0.5f, 40});  // off the plate: it drops into the water
    for (int i = 0; i < 3 * kFps && rider; ++i) Run(1);
  } else {
    engine.scene().Destroy(*rider);
    Run(1);
  }
  ASSERT_FALSE(rider) << "the rider has left the match";
  ASSERT_TRUE(line && visual);
  for (CutLine* l : {line.get(), visual.get()}) {
    EXPECT_FALSE(l->attached()) << l->gameObject().name;
    EXPECT_EQ(l->transform().parent(), nullptr);
  }

  Run(decayFrames);
  EXPECT_FALSE(line) << "the logical line has decayed";
  EXPECT_FALSE(visual) << "the visual line has decayed";
  EXPECT_EQ(PairsNaming(line.get()), 0);
}

INSTANTIATE_TEST_SUITE_P(Leave, LinesOfALeaverTest,
                         ::testing::Values(LeaveCase{"Removed", false, false}, LeaveCase{"FrozenThenRemoved", true, false},
                                           LeaveCase{"FrozenIntoTheWater", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeaveMatchTest, LinesThatGoWithTheRiderAreLeftAlone) {
  // A rider whose lines sit under its own parent: removing the parent takes all of them.
  ControlMove& rival = *rivals()[0];
  GameObject& holder = engine.scene().CreateObject("Holder");
  rival.transform().SetParent(&holder.transform());
  rival.SplitLine();
  Ref<CutLine> line = rival.line;
  ASSERT_EQ(line->transform().parent(), &holder.transform());
  engine.scene().Destroy(holder);
  Run(1);
  EXPECT_FALSE(line);
}

TEST_F(LeaveMatchTest, ThePlayersSawFallsSilentWhenItRidesIntoTheWater) {
  player().enableMove = true;
  player().transform().SetPosition({0, 0.26f, 13});
  engine.input().SetAxisOverride("Vertical", 1);  // straight over the far edge
  Run(5);
  AudioSource* saw = manager().sawAudio.get();
  ASSERT_NE(saw, nullptr);
  EXPECT_TRUE(saw->isPlaying());
  Ref<GameObject> rider = &player().gameObject();
  for (int i = 0; i < 4 * kFps && rider; ++i) Run(1);
  ASSERT_FALSE(rider) << "the water took the player";
  EXPECT_FALSE(saw->isPlaying());
  Run(2 * kFps);  // the loss and its panel, the rival still riding
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_TRUE(manager().panelFail->activeSelf());
  EXPECT_FALSE(saw->isPlaying());
}
