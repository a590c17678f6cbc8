// Webs: the throw, the flight to the victim and the freeze with its countdown.
#include "arena_fixture.hpp"
#include "characters/play_bezier.hpp"
#include "characters/throw_web_on_tap.hpp"
#include "characters/web.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/world_text.hpp"

#include <fmt/format.h>


namespace {
// The player and one rival at fixed spots; no one steers, stands long enough to cut a
// disc, or throws webs on its own.
class WebsTest : public ArenaTest {
 protected:
  void SetUp() override {
    // These frames let the arena spawn its rivals, so that rivals()[0] exists when it is read.
    Run(2);
    Quieten();
    rival = rivals()[0];
    // With one rival left, a web or countdown found anywhere in the scene can only concern that
    // rival. Destroy only marks the others; the Run(1) at the end of the set-up clears them out.
    for (ControlMove* other : rivals())
      if (other != rival) engine.scene().Destroy(other->gameObject());
    player().transform().SetPosition({-4, 0.26f, 0});
    rival->transform().SetPosition({4, 0.26f, 0});
    // The rival stays where it is put: no decisions.
    rival->tRemain = 1e9f;
    rival->action = -1;
    Run(1);
  }
  std::vector<GameObject*> Named(const char* name) {
    std::vector<GameObject*> out;
    for (GameObject* go : engine.scene().objects())
      if (go->name == name && !go->pendingRemoval()) out.push_back(go);
    return out;
  }
  std::vector<Web*> Webs() { return engine.scene().FindObjectsOfType<Web>(); }
  // The one countdown on show (those removed this frame no longer count).
  std::string Countdown() {
    // Answers with a string in every case, so a wrong number of labels shows up in the failed
    // comparison: two labels give "(2 countdowns)", and tests expect "(0 countdowns)" when none
    // should be left.
    std::vector<WorldText*> texts;
    for (WorldText* t : engine.scene().FindObjectsOfType<WorldText>())
      if (!t->gameObject().pendingRemoval()) texts.push_back(t);
    return texts.size() == 1 ? texts[0]->text : fmt::format("({} countdowns)", texts.size());
  }
  // Frames until the rival is frozen, or -1.
  int FramesUntilFrozen(int limit = 60) {
    // The check follows the frame, so the result counts from 1 and a rival already frozen at the
    // call gives 1, not 0. The -1 for no freeze within the limit fails the tests that expect a
    // value above 0.
    for (int i = 1; i <= limit; ++i) {
      Run(1);
      if (!rival->enableMove) return i;
    }
    return -1;
  }
  // Puts a web straight onto the rival, with no throw, no flight and no change to webCount, so
  // that the freeze tests start at Freeze itself. The time is set before the web is handed over
  // because Freeze reads it at once.
  Web& NewWeb(int freezeTime) {
    GameObject& go = engine.scene().Instantiate(*player().webPrefab, rival->transform().position(), Rotation::identity);
    Web& w = *go.GetComponent<Web>();
    w.freezeTime = freezeTime;
    return w;
  }

  ControlMove* rival = nullptr;
};
}  // namespace

TEST_F(WebsTest, ThrowSpendsAWebShowsTheCountAndFliesAGrowingWebToTheVictim) {
  player().ThrowWeb(rival->gameObject());
  EXPECT_EQ(player().webCount, 1);
  EXPECT_EQ(player().webTxt->text, "x 1");
  ASSERT_EQ(Webs().size(), 1u);
  Transform& w = Webs()[0]->transform();
  const Vec3 full = player().webPrefab->transform().localScale();
  // The web starts at a fifth of the prefab's size and must have the full size by the time it
  // lands.
  EXPECT_EQ(w.localScale(), full * 0.2f);
  EXPECT_NEAR(w.eulerAngles().x, 90, 1e-3) << "laid flat";
  EXPECT_EQ(w.position(), player().transform().position());

  // Seven of the flight's 15 frames bring the web near the middle of its path, where the arc is
  // high; both ends lie at y = 0.26.
  Run(7);
  EXPECT_GT(w.position().y, 1.0f) << "the arc rises between thrower and victim";
  EXPECT_TRUE(rival->enableMove);
  int frames = FramesUntilFrozen();
  // Speed 2: half a second, the same as the growth.
  EXPECT_EQ(frames + 7, 15);
  // Read after the arrival: landing does not destroy the web, which stays on the victim until the
  // freeze is over.
  EXPECT_EQ(w.localScale(), full);
  EXPECT_EQ(w.position(), rival->transform().position()) << "the web lies on its victim";
  EXPECT_EQ(Countdown(), "3");
}

TEST_F(WebsTest, TheLastWebIsThrownAndThenNothingIs) {
  player().webCount = 1;
  player().ThrowWeb(rival->gameObject());
  EXPECT_EQ(player().webTxt->text, "x 0");
  // No frame has run since the first throw, so that web is still in flight. This throw must be
  // refused at a count of 0, neither taking it to -1 nor creating a second web.
  player().ThrowWeb(rival->gameObject());
  EXPECT_EQ(player().webCount, 0);
  EXPECT_EQ(player().webTxt->text, "x 0");
  EXPECT_EQ(Webs().size(), 1u);
}

TEST_F(WebsTest, AFrozenOrJumpingThrowerThrowsNothing) {
  // Jumping and freezing both clear this flag, so clearing it by hand stands for either state.
  player().enableMove = false;
  player().ThrowWeb(rival->gameObject());
  EXPECT_EQ(player().webCount, 2);
  EXPECT_EQ(player().webTxt->text, "x 2");
  EXPECT_TRUE(Webs().empty());
}

TEST_F(WebsTest, ThePlayersWebAtARivalComesFromThatRival) {
  // Called on the victim, yet the player pays: its count goes from 2 to 1, while the rival keeps
  // its own two webs and is the one frozen.
  rival->ThrowWebAtMe();
  EXPECT_EQ(player().webCount, 1);
  EXPECT_EQ(rival->webCount, 2);
  EXPECT_GT(FramesUntilFrozen(), 0);
}

TEST_F(WebsTest, AQuickTapOnARivalThrowsAndALongPressDoesNot) {
  auto* tap = rival->GetComponent<ThrowWebOnTap>();
  ASSERT_NE(tap, nullptr);
  tap->OnPointerDown({});
  Run(8);  // longer than a tap: a drag that started on the rival
  tap->OnPointerUp({});
  EXPECT_EQ(player().webCount, 2);
  // A new press is timed from its own start; the eight frames of the long press before it must not
  // count against it.
  tap->OnPointerDown({});
  Run(2);
  tap->OnPointerUp({});
  EXPECT_EQ(player().webCount, 1);
}

TEST_F(WebsTest, TappingARivalOnTheScreenThrowsThePlayersWebAtIt) {
  const Vec2 screen{540, 960};
  // Must be the same size that is passed to WorldToScreenPoint below, or the projected pixel and
  // the pointer would not mean the same spot.
  engine.input().SetScreenSize(screen);
  // Aims 0.8 above the rival's position, at its body and not at the floor by its feet.
  Vec3 px = Camera::main()->WorldToScreenPoint(rival->transform().position() + Vec3(0, 0.8f, 0), screen);
  engine.input().PointerMove({px.x, px.y});
  engine.input().PointerDown({px.x, px.y});
  // Press and release each get a frame of their own, which still makes a tap short enough to
  // throw.
  Run(1);
  engine.input().PointerUp({px.x, px.y});
  Run(1);
  EXPECT_EQ(player().webCount, 1);
  EXPECT_GT(FramesUntilFrozen(), 0);
}

TEST_F(WebsTest, FreezeHoldsTheVictimForFreezeTimeSecondsWithACountdown) {
  Web& web = NewWeb(3);
  rival->Freeze(web);
  // The first step runs at once.
  EXPECT_FALSE(rival->enableMove);
  EXPECT_EQ(Countdown(), "3");
  ASSERT_TRUE(rival->count);
  EXPECT_EQ(rival->count->transform().position(), rival->transform().position() + Vec3(0, 2.5f, 0));
  EXPECT_LT(Rotation::Angle(rival->count->transform().rotation(), Camera::main()->transform().rotation()), 1e-3f)
      << "facing the camera";
  EXPECT_EQ(rival->webObj.get(), &web.gameObject());
  // One less than the label shows: the second now on display has already been taken off.
  EXPECT_EQ(rival->freezeRemain, 2);
  Run(30);
  EXPECT_EQ(Countdown(), "2");
  Run(30);
  EXPECT_EQ(Countdown(), "1");
  // 30 + 30 + 29 = 89 frames, the last one still frozen; the 90th ends the three seconds.
  Run(29);
  EXPECT_FALSE(rival->enableMove);
  Run(1);
  EXPECT_TRUE(rival->enableMove) << "free again three seconds after the web arrived";
  EXPECT_EQ(rival->freezeRemain, 0);
  EXPECT_EQ(Countdown(), "(0 countdowns)");
  EXPECT_TRUE(Webs().empty()) << "the web goes with the freeze";
}

TEST_F(WebsTest, ASecondWebRestartsTheCountdownAndOnlyTheNewWebRemains) {
  Web& first = NewWeb(3);
  rival->Freeze(first);
  // Two of three seconds are used up, so the first freeze would end 30 frames from here if the
  // second did not replace it.
  Run(60);
  EXPECT_EQ(Countdown(), "1");
  Web& second = NewWeb(3);
  rival->Freeze(second);
  EXPECT_EQ(Countdown(), "3") << "restarted, not added up";
  // The replaced web leaves the scene only at the end of a frame, so the count is taken after one.
  Run(1);
  ASSERT_EQ(Webs().size(), 1u);
  EXPECT_EQ(Webs()[0], &second);
  // With the frame above this makes 89 since the second web, far beyond the first freeze's end;
  // the next frame is the 90th.
  Run(88);
  EXPECT_FALSE(rival->enableMove) << "the first freeze's end does not free it";
  Run(1);
  EXPECT_TRUE(rival->enableMove);
}

TEST_F(WebsTest, AFreezeOfNoTimeShowsAndRemovesItsCountdownAtOnce) {
  // Zero and negative times take the same path: the victim can move again by the time Freeze
  // returns, before any frame has run.
  for (int freezeTime : {0, -2}) {
    SCOPED_TRACE(freezeTime);
    Web& web = NewWeb(freezeTime);
    // A Ref turns false once its object is gone, where a plain reference would dangle after the
    // frame below.
    Ref<GameObject> webGo = &web.gameObject();
    rival->Freeze(web);
    EXPECT_TRUE(rival->enableMove);
    EXPECT_EQ(rival->freezeRemain, 0);
    Run(1);
    EXPECT_FALSE(webGo);
    EXPECT_EQ(Countdown(), "(0 countdowns)");
  }
}

TEST_F(WebsTest, TheCountdownHoldsWhileTheGameIsPaused) {
  rival->Freeze(NewWeb(3));
  Time::SetTimeScale(0);
  // Longer than the whole 90-frame freeze, so a countdown that ignored the time scale would have
  // run out. None of it is used up: the full 90 frames are still needed afterwards.
  Run(120);
  EXPECT_EQ(Countdown(), "3");
  EXPECT_FALSE(rival->enableMove);
  Time::SetTimeScale(1);
  Run(90);
  EXPECT_TRUE(rival->enableMove);
}

TEST_F(WebsTest, AVictimThatLeavesTakesItsCountdownAndWebAlong) {
  rival->Freeze(NewWeb(3));
  // Only 10 of 90 frames in, so the countdown and web cannot have gone because the time was up.
  Run(10);
  engine.scene().Destroy(rival->gameObject());
  Run(1);
  EXPECT_EQ(Countdown(), "(0 countdowns)");
  EXPECT_TRUE(Webs().empty());
}

TEST_F(WebsTest, AWebWhoseVictimFellIsRemovedAndFreezesNoOne) {
  player().ThrowWeb(rival->gameObject());
  Run(5);
  engine.scene().Destroy(rival->gameObject());
  Run(1);  // gone at the end of this frame
  Run(1);  // the flight sees it gone and ends
  EXPECT_TRUE(Webs().empty());
  // The flight's own entry must go as well as the web, or it would keep moving an object that no
  // longer exists.
  EXPECT_TRUE(PlayBezier::Of(engine.scene())->L.empty());
  EXPECT_TRUE(player().enableMove);
}

TEST_F(WebsTest, TheDeveloperKeyMakesThePlayerThrowAtARival) {
  // Pressed and released before a single frame runs: the press must still be seen in that frame.
  engine.input().KeyDown("t");
  engine.input().KeyUp("t");
  Run(1);
  EXPECT_EQ(player().webCount, 1);
  EXPECT_EQ(manager().cmNPC.get(), rival);
  EXPECT_GT(FramesUntilFrozen(), 0);
}

TEST_F(WebsTest, ARivalAttackingANearTargetThrowsAtItNowAndThen) {
  struct Case {
    float distance;
    bool throws;
  } cases[] = {{3, true}, {5.9f, true}, {6.01f, false}, {9, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Set anew for each case, since a case that throws leaves 1. No frame runs between cases, so
    // webs thrown earlier never land.
    rival->webCount = 2;
    rival->webProb = 2;  // every frame's draw passes
    rival->action = 1;
    rival->targetTrans = &player().gameObject();
    rival->cmTarget = &player();
    rival->transform().SetPosition(player().transform().position() + Vec3(c.distance, 0, 0));
    // NPCStep is called directly, without a frame, so the moved rival has to be passed on to the
    // physics by hand.
    Physics::current()->SyncTransforms();
    rival->NPCStep();
    EXPECT_EQ(rival->webCount, c.throws ? 1 : 2);
  }
}
