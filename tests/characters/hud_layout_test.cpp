// The HUD as laid out on the screens players hold: an open win, fail or pause panel stays
// inside the safe area and leaves the level title, the counters and the pause button
// uncovered, upright and on its side.
#include "content/hud.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/ui_layout.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
// Strict comparisons, so rectangles that merely share an edge do not overlap: one ending at x = 10
// and one starting there are clear of each other.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.position.x < b.max().x && b.position.x < a.max().x && a.position.y < b.max().y &&
         b.position.y < a.max().y;
}

// The slack absorbs float rounding when an edge is meant to lie exactly on the outer one.
bool Inside(const Rect& inner, const Rect& outer) {
  const float e = 1e-3f;
  return inner.position.x >= outer.position.x - e && inner.position.y >= outer.position.y - e &&
         inner.max().x <= outer.max().x + e && inner.max().y <= outer.max().y + e;
}

struct Screen {
  const char* name;
  Vec2 size;
  // Given as left, top, right, bottom: the upright phone has 141 at the top and 102 at the bottom,
  // and on its side 141 at both ends.
  SafeInsets insets;
};

TEST(HudLayout, OpenPanelsStayOnScreenAndClearOfTheTopRow) {
  const Screen screens[] = {
      {"desktop upright 540 x 960", {540, 960}, {}},
      {"desktop on its side 1280 x 720", {1280, 720}, {}},
      {"wide desktop 1920 x 1080", {1920, 1080}, {}},
      {"square window 800 x 800", {800, 800}, {}},
      {"phone upright 1170 x 2532, notch and home bar", {1170, 2532}, {0, 141, 0, 102}},
      {"phone on its side 2532 x 1170, notch and home bar", {2532, 1170}, {141, 0, 141, 63}},
      {"short landscape 844 x 390", {844, 390}, {}},
  };
  Scene scene;
  const Content::Hud hud = Content::MakeHud(scene);
  const char* topRow[] = {"LevelText", "PogoIcon", "PogoText", "WebIcon", "WebText", "PauseButton"};
  for (GameObject* panel : {hud.panelWin, hud.panelFail, hud.panelPause}) {
    panel->SetActive(true);
    for (const Screen& s : screens) {
      SCOPED_TRACE(panel->name + " on " + s.name);
      std::vector<UiElement> els;
      // Collected afresh for each screen, as size and insets change every rectangle.
      UiLayout::Collect(scene, s.size, els, s.insets);
      const Rect safe = UiLayout::SafeArea(s.size, s.insets);
      auto rectOf = [&](const GameObject* go) {
        for (const UiElement& e : els)
          if (e.object == go) return e.rect;
        // A fatal assertion can't be used in a lambda that returns a value, so a missing element
        // is recorded as a failure and an empty rectangle stands in.
        ADD_FAILURE() << "not laid out";
        return Rect{};
      };
      const Rect p = rectOf(panel);
      EXPECT_TRUE(Inside(p, safe));
      for (const char* name : topRow) {
        const GameObject* item = scene.Find(std::string("Canvas/") + name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_FALSE(Overlaps(p, rectOf(item))) << name;
      }
      // Its buttons lie within it.
      for (const UiElement& e : els) {
        // Only direct children of the panel count; the PauseButton of the top row sits elsewhere
        // under the canvas.
        if (e.object->name.ends_with("Button") && e.object->transform().parent() == &panel->transform()) {
          EXPECT_TRUE(Inside(e.rect, p)) << e.object->name;
        }
      }
    }
    // Closed again so that the next panel is measured alone.
    panel->SetActive(false);
  }
}
}  // namespace
