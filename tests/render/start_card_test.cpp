// Where the start card sits: on the screen, under the HUD's title band, and off the middle of
// the screen (where the camera holds the player) whenever the screen leaves it room.
#include "platform/ui/canvas.hpp"
#include "render/ui_renderer.hpp"

#include <gtest/gtest.h>

namespace {
struct Case {
  const char* name;
  Vec2 screen;
  bool clearOfTheMiddle;
};

TEST(StartCard, StaysOnScreenUnderTheTitleAndOffThePlayerWhereItFits) {
  const Case cases[] = {
      {"desktop upright", {540, 960}, true},
      {"phone upright, 3 pixels a point", {1170, 2532}, true},
      {"phone on its side, 3 pixels a point", {2532, 1170}, true},
      {"phone on its side, 2 pixels a point", {1688, 780}, true},
      {"desktop on its side 1280 x 600", {1280, 600}, true},
      // Too narrow for the card beside the middle: it stays centred.
      {"desktop 16:9", {1280, 720}, false},
      {"square", {800, 800}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect card = UiRenderer::StartCard(c.screen);
    const float s = Canvas().ScaleFactor(c.screen);
    EXPECT_GE(card.position.x, 0);
    EXPECT_LE(card.max().x, c.screen.x);
    EXPECT_LE(card.max().y, c.screen.y);
    // The level title's band: 84 reference pixels from the top.
    EXPECT_GE(card.position.y, 84 * s);
    const Vec2 middle = c.screen * 0.5f;
    EXPECT_EQ(card.Contains(middle), !c.clearOfTheMiddle);
  }
}
}  // namespace
