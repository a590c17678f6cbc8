#include "render/label_clearance.hpp"

#include <gtest/gtest.h>

namespace {
constexpr Vec2 kScreen{540, 960};
// The pause button's place on the 540 x 960 screen: 64 pixels square, top right.
const Rect kPause{{454, 24}, {64, 64}};

bool Overlaps(const Rect& a, const Rect& b) {
  return a.position.x < b.max().x && b.position.x < a.max().x && a.position.y < b.max().y &&
         b.position.y < a.max().y;
}

struct Case {
  const char* name;
  Rect label;
  std::vector<Rect> buttons;
  Vec2 shift;
};

TEST(LabelClearance, LabelsMoveTheShortestWayOffEveryButtonAndNotOffTheScreen) {
  const float gap = LabelClearance::kGap;
  const Case cases[] = {
      {"clear of the button: stays", {{200, 300}, {60, 40}}, {kPause}, {0, 0}},
      {"touching its left edge only: stays", {{394, 30}, {60, 40}}, {kPause}, {0, 0}},
      {"over its left half: beside it", {{410, 10}, {60, 40}}, {kPause}, {454 - gap - 470, 0}},
      // Right would leave the screen and above is off its top: under it.
      {"across the whole button: under it", {{440, 30}, {90, 30}}, {kPause}, {0, 88 + gap - 30}},
      // Partly above the screen already: may stay so, but is pushed no farther.
      {"at the very top edge: beside it", {{460, -10}, {40, 40}}, {kPause}, {454 - gap - 500, 0}},
      // Beside one button is on the other: under both is the shortest way out.
      {"off one button onto another",
       {{430, 30}, {40, 30}},
       {kPause, Rect{{380, 24}, {64, 64}}},
       {0, 88 + gap - 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 s = LabelClearance::Shift(c.label, c.buttons, kScreen);
    EXPECT_NEAR(s.x, c.shift.x, 1e-4f);
    EXPECT_NEAR(s.y, c.shift.y, 1e-4f);
    const Rect moved{c.label.position + s, c.label.size};
    for (const Rect& b : c.buttons) EXPECT_FALSE(Overlaps(moved, b));
  }
}
}  // namespace
