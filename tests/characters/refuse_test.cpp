// A jump or web asked for with none left: the counter says so (it shakes and flashes, with
// its icon), a short sound plays and the lightest haptic pulse runs; nothing is spent.
#include "arena_fixture.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_shake.hpp"


namespace {
class RefuseTest : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);
    Quieten();
    rival = rivals()[0];
    rival->tRemain = 1e9f;
    rival->action = -1;
    Run(1);
  }
  int Played(const char* clip) {
    int n = 0;
    for (const auto& p : engine.mixer().played()) n += p.clip == clip;
    return n;
  }
  int Requests(const char* name) {
    int n = 0;
    for (const auto& r : engine.haptics().requests()) n += r.Name() == name;
    return n;
  }
  GameObject& Hud(const char* name) { return *engine.scene().Find(std::string("Canvas/") + name); }

  ControlMove* rival = nullptr;
};

struct Ask {
  const char* what;
  const char* text;  // the counter that answers
  const char* icon;
};

TEST_F(RefuseTest, AskingWithNoneLeftShakesAndFlashesTheCounterWithASoundAndALightPulse) {
  const Ask asks[] = {{"a jump", "PogoText", "PogoIcon"}, {"a web", "WebText", "WebIcon"}};
  for (const Ask& ask : asks) {
    SCOPED_TRACE(ask.what);
    player().pogoCount = 0;
    player().webCount = 0;
    GameObject& text = Hud(ask.text);
    GameObject& icon = Hud(ask.icon);
    const Vec2 rest = text.GetComponent<UiRect>()->offset;
    const Color colour = text.GetComponent<Text>()->color;
    const int sounds = Played("Refuse"), pulses = Requests("impact light");
    if (ask.text == std::string("PogoText"))
      player().StartCoroutine(player().TapJumpCoroutine({3, 0, 3}));
    else
      player().ThrowWeb(rival->gameObject());
    EXPECT_TRUE(text.GetComponent<UiShake>()->playing());
    EXPECT_TRUE(icon.GetComponent<UiShake>()->playing()) << "the icon shakes along";
    EXPECT_EQ(Played("Refuse"), sounds + 1);
    EXPECT_EQ(Requests("impact light"), pulses + 1);
    EXPECT_EQ(player().pogoCount, 0);
    EXPECT_EQ(player().webCount, 0);

    bool moved = false, flashed = false;
    for (int f = 0; f < 6; ++f) {
      Run(1);
      moved |= text.GetComponent<UiRect>()->offset != rest;
      flashed |= text.GetComponent<Text>()->color != colour;
    }
    EXPECT_TRUE(moved) << "it shakes sideways";
    EXPECT_TRUE(flashed) << "its colour flashes";
    Run(15);  // 0.45 s in all
    EXPECT_FALSE(text.GetComponent<UiShake>()->playing());
    EXPECT_EQ(text.GetComponent<UiRect>()->offset, rest) << "back where it was";
    EXPECT_EQ(text.GetComponent<Text>()->color, colour) << "and as it was";
    EXPECT_EQ(icon.GetComponent<Image>()->color, Color(1, 1, 1, 1));
  }
}

// Only the player is told, and only when the count is what stands in the way.
TEST_F(RefuseTest, RivalsAndAHeldPlayerAreNotToldAnything) {
  rival->webCount = 0;
  rival->ThrowWeb(player().gameObject());
  player().webCount = 0;
  player().pogoCount = 0;
  player().enableMove = false;  // frozen or in mid-jump
  player().ThrowWeb(rival->gameObject());
  player().StartCoroutine(player().TapJumpCoroutine({3, 0, 3}));
  Run(1);
  EXPECT_EQ(Played("Refuse"), 0);
  EXPECT_EQ(Requests("impact light"), 0);
  EXPECT_FALSE(Hud("WebText").GetComponent<UiShake>()->playing());
  EXPECT_FALSE(Hud("PogoText").GetComponent<UiShake>()->playing());
}
}  // namespace
