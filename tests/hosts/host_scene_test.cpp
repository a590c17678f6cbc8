#include "arena_fixture.hpp"
#include "hosts/common/host_scene.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/button.hpp"

namespace {
class PausePanelTest : public ArenaTest {
 protected:
  // Active or not (a path lookup finds active objects only).
  GameObject& Hud(const char* name) {
    for (GameObject* go : engine.scene().objects())
      if (go->name == name) return *go;
    ADD_FAILURE() << "no " << name;
    return *engine.scene().objects().front();
  }
};

// Leaving the page opens the game's own pause panel, exactly as its pause button does, and
// its "Resume" carries on; an open panel of any kind is left as it is.
TEST_F(PausePanelTest, OpensThePausePanelOnceAndResumeClosesIt) {
  Run(2);
  EXPECT_TRUE(OpenPausePanel(engine.scene()));
  EXPECT_TRUE(Hud("PanelPause").activeSelf());
  EXPECT_EQ(engine.clock().timeScale(), 0);
  EXPECT_FALSE(OpenPausePanel(engine.scene())) << "already open";

  Hud("ResumeButton").GetComponent<Button>()->Click();
  EXPECT_FALSE(Hud("PanelPause").activeSelf());
  EXPECT_EQ(engine.clock().timeScale(), 1);
  Run(1);
  const double t = engine.clock().time();
  Run(1);
  EXPECT_GT(engine.clock().time(), t);
}

TEST_F(PausePanelTest, AWinOrFailPanelStaysWithoutAPausePanelOverIt) {
  Run(2);
  for (const char* name : {"PanelWin", "PanelFail"}) {
    SCOPED_TRACE(name);
    Hud(name).SetActive(true);
    EXPECT_FALSE(OpenPausePanel(engine.scene()));
    EXPECT_FALSE(Hud("PanelPause").activeSelf());
    EXPECT_EQ(engine.clock().timeScale(), 1);
    Hud(name).SetActive(false);
  }
}

TEST(PausePanel, ASceneWithoutThePauseButtonIsLeftAlone) {
  Engine engine;
  engine.scene().CreateObject("Canvas");
  EXPECT_FALSE(OpenPausePanel(engine.scene()));
}
}  // namespace
