/*
 * Follows a layout from the window size to the button under a point. Canvas picks a scale from the
 * window, UiLayout::Place puts one UiRect inside its parent's rectangle, and Collect walks the
 * scene and fills a list of elements in drawing order, with rectangles in window pixels. HitButton
 * and PanelOpen work on that list alone, so it has to be collected again after objects are
 * switched on or off or the window changes. The plain tests check the arithmetic; those on
 * UiSceneTest build small object trees first.
 */
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/ui_layout.hpp"
#include "platform/ui/ui_rect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {
// Compares with a tolerance, since scales such as 1758 / 960 leave rounding errors in the pixel
// values.
void ExpectRect(const Rect& r, Vec2 pos, Vec2 size) {
  EXPECT_NEAR(r.position.x, pos.x, 1e-3f);
  EXPECT_NEAR(r.position.y, pos.y, 1e-3f);
  EXPECT_NEAR(r.size.x, size.x, 1e-3f);
  EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}

struct ScaleCase {
  Vec2 screen;
  float scale;
  // The window measured in canvas units, which is the screen divided by the scale: 1280 x 720 at
  // 4/3 gives 960 x 540.
  Vec2 canvasSize;
};

TEST(Canvas, ScaleFitsTheWholeReferenceScreenInsideTheWindow) {
  // The scale is the smaller of the two ratios between window and reference, so neither side is
  // cut off, and the other side gets the spare room. For 1000 x 900 the turned reference is 960 x
  // 540; the ratios are 1.04 and 1.67, so 1.04 wins and the canvas is 960 x 864.
  const ScaleCase cases[] = {
      {{540, 960}, 1, {540, 960}},
      {{1080, 1920}, 2, {540, 960}},
      // landscape: the reference screen turned on its side, so the HUD keeps its size
      {{1280, 720}, 720.0f / 540, {960, 540}},
      {{844, 390}, 390.0f / 540, {844 * 540 / 390.0f, 540}},
      {{2100, 900}, 900.0f / 540, {2100 * 540 / 900.0f, 540}},  // 21:9
      {{1000, 900}, 1000.0f / 960, {960, 900 * 960 / 1000.0f}},  // nearly square: the long side fits
      {{540, 1200}, 1, {540, 1200}},              // taller than 9:16: it grows downward
      {{270, 960}, 0.5f, {540, 1920}},
  };
  Canvas c;
  for (const ScaleCase& k : cases) {
    SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y);
    EXPECT_FLOAT_EQ(c.ScaleFactor(k.screen), k.scale);
    EXPECT_NEAR(c.Size(k.screen).x, k.canvasSize.x, 1e-2f);
    EXPECT_NEAR(c.Size(k.screen).y, k.canvasSize.y, 1e-2f);
  }
}

TEST(Canvas, UnusableScreenSizesScaleByOne) {
  Canvas c;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(c.ScaleFactor({0, 960}), 1);
  EXPECT_EQ(c.ScaleFactor({-5, -5}), 1);
  EXPECT_EQ(c.ScaleFactor({nan, 960}), 1);
  // An unusable window falls back to the reference size instead of an empty canvas, so layout
  // still has a rectangle to work with.
  EXPECT_EQ(c.Size({0, 0}), Vec2(540, 960));
}

TEST(UiLayout, PlaceWithoutUiRectFillsTheParent) {
  Rect parent{{10, 20}, {300, 400}};
  EXPECT_EQ(UiLayout::Place(nullptr, parent), parent);
}

TEST(UiLayout, PlacePutsThePivotAtTheAnchorPointPlusOffset) {
  Rect parent{{0, 0}, {540, 960}};
  UiRect r;
  r.size = {200, 80};

  r.SetAnchor({0, 0});
  r.pivot = {0, 0};
  r.offset = {16, 24};
  ExpectRect(UiLayout::Place(&r, parent), {16, 24}, {200, 80});

  // The anchor point is (540, 960) and the offset moves it to (530, 950). Pivot (1, 1) puts the
  // element's bottom right corner there, so its position is that point less the size: (330, 870).
  r.SetAnchor({1, 1});
  r.pivot = {1, 1};
  r.offset = {-10, -10};
  ExpectRect(UiLayout::Place(&r, parent), {540 - 10 - 200, 960 - 10 - 80}, {200, 80});

  // Here the pivot is the middle of the top edge: 270 less half of 200 gives x = 170.
  r.SetAnchor({0.5f, 0});
  r.pivot = {0.5f, 0};
  r.offset = {0, 40};
  ExpectRect(UiLayout::Place(&r, parent), {170, 40}, {200, 80});
}

TEST(UiLayout, StretchedAnchorsFollowTheParentAndAddTheSize) {
  Rect parent{{100, 50}, {400, 200}};
  UiRect r;
  // A margin of 10 on each side: the position moves in by 10 and each dimension loses 20.
  r.Stretch(10);
  ExpectRect(UiLayout::Place(&r, parent), {110, 60}, {380, 180});

  // Stretched across the bottom quarter and 20 px taller, growing upward from the bottom edge.
  r.anchorMin = {0, 0.75f};
  // The anchors span y from 50 + 0.75 * 200 = 200 down to 250, which is 50 tall, and the size adds
  // 20. Pivot y = 1 holds the bottom edge at 250, so the extra height moves the top up to 180.
  r.anchorMax = {1, 1};
  r.pivot = {0.5f, 1};
  r.size = {0, 20};
  ExpectRect(UiLayout::Place(&r, parent), {100, 180}, {400, 70});
}

TEST(UiLayout, SizesThatWouldGoNegativeBecomeEmpty) {
  UiRect r;
  // Two margins of 300 in a parent of 100 would leave -500.
  r.Stretch(300);
  Rect got = UiLayout::Place(&r, {{0, 0}, {100, 100}});
  EXPECT_EQ(got.size, Vec2(0, 0));
}

class UiSceneTest : public ::testing::Test {
 protected:
  // Creates an object with a UiRect whose two anchors coincide, so size is the full size and not
  // an addition to a stretched one. A null parent leaves the object at the root, outside any
  // canvas.
  GameObject& Element(const char* name, Transform* parent, Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
    GameObject& go = scene.CreateObject(name);
    go.transform().SetParent(parent, false);
    auto& r = go.AddComponent<UiRect>();
    r.SetAnchor(anchor);
    r.pivot = pivot;
    r.offset = offset;
    r.size = size;
    return go;
  }
  GameObject& MakeCanvas(const char* name, int order = 0) {
    GameObject& go = scene.CreateObject(name);
    go.AddComponent<Canvas>().sortingOrder = order;
    return go;
  }
  Scene scene;
};

TEST_F(UiSceneTest, NestedRectsScaleWithTheWindow) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& panel = Element("Panel", &canvas.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  GameObject& label = Element("Label", &panel.transform(), {0, 0}, {0, 0}, {20, 10}, {100, 40});

  // The centred panel starts at ((540 - 400) / 2, (960 - 300) / 2) = (70, 330), and the label adds
  // its own offset to that.
  ExpectRect(UiLayout::ScreenRect(label, {540, 960}), {70 + 20, 330 + 10}, {100, 40});
  // At twice the window size everything doubles, offsets included: (90, 340) becomes (180, 680).
  ExpectRect(UiLayout::ScreenRect(label, {1080, 1920}), {180, 680}, {200, 80});
}

TEST_F(UiSceneTest, LandscapeWindowKeepsCentredElementsCentredAndCornersInCorners) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& title = Element("Title", &canvas.transform(), {0.5f, 0}, {0.5f, 0}, {0, 40}, {300, 60});
  GameObject& corner = Element("Corner", &canvas.transform(), {1, 0}, {1, 0}, {-20, 20}, {80, 80});
  Vec2 screen{1920, 1080};  // scale 2: the reference screen on its side, 960 x 540
  Rect t = UiLayout::ScreenRect(title, screen);
  EXPECT_NEAR(t.center().x, 960, 1e-3f);
  EXPECT_NEAR(t.position.y, 80, 1e-3f);
  EXPECT_NEAR(t.size.x, 600, 1e-3f);
  Rect c = UiLayout::ScreenRect(corner, screen);
  // The offset is in canvas units, so -20 becomes 40 px from the right edge at scale 2.
  EXPECT_NEAR(c.max().x, 1920 - 40, 1e-3f);
  EXPECT_NEAR(c.position.y, 40, 1e-3f);
}

TEST_F(UiSceneTest, ObjectsUnderNoCanvasUseTheDefaultReferenceScreen) {
  GameObject& loose = Element("Loose", nullptr, {0, 0}, {0, 0}, {10, 10}, {50, 50});
  // The default reference is 540 x 960, which gives scale 2 in this window.
  ExpectRect(UiLayout::ScreenRect(loose, {1080, 1920}), {20, 20}, {100, 100});
}

TEST_F(UiSceneTest, CollectOrdersCanvasesBySortingOrderAndParentsBeforeChildren) {
  // Made before Hud on purpose: creation order alone would list Top first, so the expected order
  // can only come from sortingOrder.
  GameObject& top = MakeCanvas("Top", 5);
  GameObject& hud = MakeCanvas("Hud", 0);
  GameObject& a = Element("A", &hud.transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
  Element("A1", &a.transform(), {0, 0}, {0, 0}, {0, 0}, {5, 5});
  Element("B", &hud.transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
  Element("T", &top.transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
  GameObject& hidden = Element("Hidden", &hud.transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
  Element("HiddenChild", &hidden.transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
  // HiddenChild stays active itself, yet it must be missing as well, because an inactive parent
  // takes its whole subtree out of the list.
  hidden.SetActive(false);

  std::vector<UiElement> out;
  UiLayout::Collect(scene, {540, 960}, out);
  std::vector<std::string> names;
  for (auto& e : out) names.push_back(e.object->name);
  // Depth first: A1 follows its parent A directly, ahead of A's sibling B. The canvases are
  // elements of the list too.
  EXPECT_EQ(names, (std::vector<std::string>{"Hud", "A", "A1", "B", "Top", "T"}));
}

TEST_F(UiSceneTest, InactiveCanvasDrawsNothing) {
  GameObject& c = MakeCanvas("Canvas");
  Element("A", &c.transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
  c.SetActive(false);
  // The list starts with one stale element, so the test also shows that Collect clears what it is
  // given.
  std::vector<UiElement> out{{}};
  UiLayout::Collect(scene, {540, 960}, out);
  EXPECT_TRUE(out.empty());
}

TEST_F(UiSceneTest, HitButtonFindsTheTopmostInteractableButton) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& under = Element("Under", &canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {200, 200});
  // A later sibling is drawn on top. It covers 50 to 150 on both axes, so (60, 60) lies in both
  // buttons and (10, 10) only in the lower one.
  GameObject& over = Element("Over", &canvas.transform(), {0, 0}, {0, 0}, {50, 50}, {100, 100});
  auto& bUnder = under.AddComponent<Button>();
  auto& bOver = over.AddComponent<Button>();
  std::vector<UiElement> els;
  UiLayout::Collect(scene, {540, 960}, els);

  EXPECT_EQ(UiLayout::HitButton(els, {60, 60}), &bOver);
  EXPECT_EQ(UiLayout::HitButton(els, {10, 10}), &bUnder);
  EXPECT_EQ(UiLayout::HitButton(els, {300, 300}), nullptr);
  // The right and bottom edges belong to the neighbour, not to the button.
  EXPECT_EQ(UiLayout::HitButton(els, {150, 150}), &bUnder);

  // The list isn't collected again, so HitButton has to read this flag at the time of the call and
  // let the hit fall through to the button below.
  bOver.interactable = false;
  EXPECT_EQ(UiLayout::HitButton(els, {60, 60}), &bUnder);
}

TEST_F(UiSceneTest, HitButtonFollowsTheWindowScale) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& go = Element("Btn", &canvas.transform(), {1, 1}, {1, 1}, {0, 0}, {100, 100});
  auto& b = go.AddComponent<Button>();
  std::vector<UiElement> els;
  UiLayout::Collect(scene, {1080, 1920}, els);
  EXPECT_EQ(UiLayout::HitButton(els, {1079, 1919}), &b);
  // The button reaches from 1720 to 1920, so 1715 lies just above it and 1725 inside.
  EXPECT_EQ(UiLayout::HitButton(els, {1079, 1715}), nullptr);  // 200 px tall at scale 2
  EXPECT_EQ(UiLayout::HitButton(els, {1079, 1725}), &b);
}
// A phone's notch and home bar: the canvas is laid out inside them, so the corners' buttons
// and counters sit clear of both, and hits test against the same rectangles.
TEST_F(UiSceneTest, CanvasesAreLaidOutInsideTheSafeArea) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& tl = Element("TopLeft", &canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100});
  GameObject& br = Element("BottomRight", &canvas.transform(), {1, 1}, {1, 1}, {0, 0}, {100, 100});
  auto& b = br.AddComponent<Button>();
  std::vector<UiElement> els;
  // The order is left, top, right, bottom: 1080 - 20 - 30 = 1030 across and 1920 - 94 - 68 = 1758
  // down.
  const SafeInsets insets{20, 94, 30, 68};  // 1080 x 1920 less the insets: 1030 x 1758
  UiLayout::Collect(scene, {1080, 1920}, els, insets);
  ASSERT_EQ(els.size(), 3u);
  // The ratios are about 1.907 and 1.831, so the height decides. Using the full window instead
  // would give 2 and make the elements too large for the area.
  const float scale = std::min(1030.0f / 540, 1758.0f / 960);
  EXPECT_FLOAT_EQ(els[0].scale, scale);
  ExpectRect(els[0].rect, {20, 94}, {1030, 1758});
  ExpectRect(els[1].rect, {20, 94}, Vec2(100 * scale));
  EXPECT_EQ(els[1].object, &tl);
  ExpectRect(els[2].rect, Vec2(1080 - 30, 1920 - 68) - Vec2(100 * scale), Vec2(100 * scale));
  // The area ends at (1050, 1852) and the right and bottom edges are excluded, so this point is
  // one pixel inside the corner.
  EXPECT_EQ(UiLayout::HitButton(els, {1080 - 31, 1920 - 69}), &b);
  EXPECT_EQ(UiLayout::HitButton(els, {1079, 1919}), nullptr);  // under the home bar
}

TEST(UiLayout, SafeAreaIgnoresInsetsThatLeaveTooLittleOrAreNotNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const Vec2 screen{844, 390};
  EXPECT_EQ(UiLayout::SafeArea(screen, {}), (Rect{{0, 0}, screen}));
  EXPECT_EQ(UiLayout::SafeArea(screen, {47, 0, 47, 21}), (Rect{{47, 0}, {750, 369}}));
  // The last two are ordinary finite numbers but leave only 344 of 844 px across or 190 of 390 px
  // down. A single bad inset discards the whole set, and the full screen is used.
  const SafeInsets bad[] = {{-1, 0, 0, 0}, {nan, 0, 0, 0}, {0, inf, 0, 0}, {0, 0, 500, 0}, {0, 100, 0, 100}};
  for (const SafeInsets& in : bad)
    EXPECT_EQ(UiLayout::SafeArea(screen, in), (Rect{{0, 0}, screen})) << in.left << " " << in.top << " " << in.right;
}

TEST_F(UiSceneTest, PanelOpenWhileAnActivePanelIsLaidOut) {
  GameObject& canvas = MakeCanvas("Canvas");
  Element("Counter", &canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {10, 10});
  GameObject& panel = Element("Panel", &canvas.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  panel.AddComponent<Panel>();
  std::vector<UiElement> els;
  UiLayout::Collect(scene, {540, 960}, els);
  EXPECT_TRUE(UiLayout::PanelOpen(els));
  panel.SetActive(false);
  // PanelOpen sees only the list, which still holds the panel until it is collected again.
  UiLayout::Collect(scene, {540, 960}, els);
  EXPECT_FALSE(UiLayout::PanelOpen(els));
}
}  // namespace
