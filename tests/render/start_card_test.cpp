// Where the start card sits: on the screen, under the HUD's title band, and off the middle of
// the screen, where the camera holds the player (made smaller beside it where room is short).
#include "platform/ui/canvas.hpp"
#include "render/ui_renderer.hpp"

#include <gtest/gtest.h>

namespace {
struct Case {
  const char* name;
  Vec2 screen;
};

TEST(StartCard, StaysOnScreenUnderTheTitleAndOffThePlayer) {
  const Case cases[] = {
      {"desktop upright", {540, 960}},
      {"phone upright, 3 pixels a point", {1170, 2532}},
      {"phone on its side, 3 pixels a point", {2532, 1170}},
      {"phone on its side, 2 pixels a point", {1688, 780}},
      {"desktop on its side 1280 x 600", {1280, 600}},
      {"desktop 16:9, the card made smaller", {1280, 720}},
      {"phone 16:9 on its side", {1920, 1080}},
      {"4:3 on its side", {1024, 768}},
      {"square", {800, 800}},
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
    EXPECT_FALSE(card.Contains(middle));
    // Never smaller than 70 % of the HUD's scale, so that its text stays readable.
    EXPECT_GE(card.size.y, 0.7f * 360 * s - 1e-3f);
    EXPECT_LE(card.size.y, 360 * s + 1e-3f);
  }
}
}  // namespace
