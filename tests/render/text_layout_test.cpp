/*
 * Checks the font atlas, the layout of text into placed glyph quads and the UTF-8 decoding in
 * front of it, all without a window. One atlas is loaded for the whole suite and shared by its
 * tests, which lay text into a box through Lay and compare quad positions. Limits are mostly loose
 * by a few pixels, since a quad's edge includes the glyph's bearing and padding. The decoding and
 * failed-load tests need no font and stand outside the fixture.
 */
#include "render/text_layout.hpp"
#include "render/ui_renderer.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {
class TextLayoutTest : public ::testing::Test {
 protected:
  // Loading happens once per suite; the outcome is kept and asserted in SetUp, so that each test
  // fails with the reason instead of using an atlas that did not load.
  static void SetUpTestSuite() {
    font = new FontAtlas;
    std::string err;
    loaded = font->Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", err);
    error = err;
  }
  static void TearDownTestSuite() { delete font; }
  void SetUp() override { ASSERT_TRUE(loaded) << error; }

  // The style's last three values are the horizontal place (0 left, 1 centre, 2 right), the
  // vertical place (0 top, 1 middle, 2 bottom) and whether to wrap at the box's width.
  std::vector<PlacedGlyph> Lay(std::string_view text, TextLayout::Style style, Rect box) {
    std::vector<PlacedGlyph> out;
    TextLayout::Layout(*font, text, style, box, out);
    return out;
  }
  // The right edge of the widest row. No glyphs give -1e9, which would pass any upper limit, so
  // callers also check that there are some.
  static float Right(const std::vector<PlacedGlyph>& g) {
    float r = -1e9f;
    for (auto& p : g) r = std::max(r, p.quad.max().x);
    return r;
  }

  static FontAtlas* font;
  static bool loaded;
  static std::string error;
};
FontAtlas* TextLayoutTest::font = nullptr;
bool TextLayoutTest::loaded = false;
std::string TextLayoutTest::error;

TEST_F(TextLayoutTest, AtlasHoldsEveryPrintableGlyphOfBothFaces) {
  // From '!' to '~'; the space, 32, is left out because it has no ink and so no size to check.
  for (char32_t c = 33; c < 127; ++c) {
    const FontAtlas::Glyph* g = font->Find(c, false);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->size.x, 0) << static_cast<char>(c);
    EXPECT_GT(font->Find(c, true)->advance, 0);
  }
  EXPECT_EQ(font->Find(U'\u4E2D', false), font->Find(U'?', false));  // unknown glyphs read as '?'
  EXPECT_GT(TextLayout::Measure(*font, U"Level", 32, true), 0);
}

TEST_F(TextLayoutTest, WidthGrowsWithTheTextAndTheSizeAndBoldIsWider) {
  float a = TextLayout::Measure(*font, U"x 2", 32, false);
  EXPECT_GT(TextLayout::Measure(*font, U"x 22", 32, false), a);
  // Widths scale in proportion to the size, so twice 32 pixels gives twice the width.
  EXPECT_NEAR(TextLayout::Measure(*font, U"x 2", 64, false), 2 * a, 1e-3f);
  EXPECT_GT(TextLayout::Measure(*font, U"Level - 1", 32, true), TextLayout::Measure(*font, U"Level - 1", 32, false));
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesAtTheEdgesOrTheCentre) {
  // Spans x from 100 to 500, so the centred text should have its middle at 300.
  Rect box{{100, 100}, {400, 80}};
  auto left = Lay("Hi", {40, false, 0, 1, false}, box);
  auto right = Lay("Hi", {40, false, 2, 1, false}, box);
  auto centre = Lay("Hi", {40, false, 1, 1, false}, box);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_NEAR(left[0].quad.position.x, 100, 8);  // only the glyph's bearing and padding apart
  EXPECT_NEAR(Right(right), 500, 8);
  float mid = (centre.front().quad.position.x + Right(centre)) / 2;
  EXPECT_NEAR(mid, 300, 4);
}

TEST_F(TextLayoutTest, VerticalAlignmentMovesTheBlock) {
  Rect box{{0, 0}, {400, 300}};
  float top = Lay("A", {40, false, 1, 0, false}, box)[0].quad.position.y;
  float middle = Lay("A", {40, false, 1, 1, false}, box)[0].quad.position.y;
  float bottom = Lay("A", {40, false, 1, 2, false}, box)[0].quad.position.y;
  EXPECT_LT(top, middle);
  EXPECT_LT(middle, bottom);
  EXPECT_LT(top, 40);
  // Within 60 pixels of the box's lower edge at 300, room for one 40-pixel line.
  EXPECT_GT(bottom, 240);
}

TEST_F(TextLayoutTest, WrappingBreaksAtSpacesToFitTheWidth) {
  Rect box{{0, 0}, {120, 400}};
  auto one = Lay("one two three four", {24, false, 0, 0, false}, box);
  auto wrapped = Lay("one two three four", {24, false, 0, 0, true}, box);
  ASSERT_EQ(one.size(), wrapped.size());  // spaces have no quads either way
  // Unwrapped, the text must overrun the box, or the wrapped case would prove nothing.
  EXPECT_GT(Right(one), 120);
  EXPECT_LE(Right(wrapped), 121);
  std::set<int> rows;
  for (auto& g : wrapped) rows.insert(static_cast<int>(g.quad.position.y / 10));
  EXPECT_GE(rows.size(), 2u);
}

TEST_F(TextLayoutTest, NewlinesStartNewLines) {
  auto g = Lay("a\nb", {30, false, 0, 0, false}, {{0, 0}, {300, 300}});
  ASSERT_EQ(g.size(), 2u);
  EXPECT_GT(g[1].quad.position.y, g[0].quad.position.y + 20);
}

// The start card's how-to line, on the smallest card a phone shows and at the reference
// size: its rows each within the card's text width, broken only where the text says.
TEST_F(TextLayoutTest, TheHowToPlayLineFitsTheStartCardOnTwoRows) {
  for (float scale : {0.68f, 1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    // Width and letter size grow by the same factor, so the line should fit alike at each scale.
    const float width = UiRenderer::kStartTextWidth * scale;
    const TextLayout::Style style{UiRenderer::kHowToPlaySize * scale, false, 1, 1, true};
    auto wrapped = Lay(UiRenderer::kHowToPlay, style, {{0, 0}, {width, 400}});
    auto unwrapped = Lay(UiRenderer::kHowToPlay, {style.pixelSize, false, 1, 1, false}, {{0, 0}, {width, 400}});
    ASSERT_FALSE(wrapped.empty());
    EXPECT_LE(Right(wrapped), width + 1);
    // Same glyphs in the same places as without wrapping: no row was broken by the width.
    ASSERT_EQ(wrapped.size(), unwrapped.size());
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
      EXPECT_NEAR(wrapped[i].quad.position.x, unwrapped[i].quad.position.x, 1e-3f) << i;
      EXPECT_NEAR(wrapped[i].quad.position.y, unwrapped[i].quad.position.y, 1e-3f) << i;
    }
  }
}

TEST(TextDecode, Utf8DecodesAndBrokenBytesReadAsReplacement) {
  std::u32string out;
  // C3 97 carries the bits 00011 and 010111, together D7, the multiplication sign. Each call
  // replaces what `out` held.
  TextLayout::Decode("x \xC3\x97 2", out);
  EXPECT_EQ(out, U"x \u00D7 2");
  // E2 opens a three-byte sequence but only one byte follows; each of the two gives its own
  // replacement character.
  TextLayout::Decode("a\xE2\x80", out);  // cut short
  EXPECT_EQ(out, U"a\uFFFD\uFFFD");
  // FF cannot occur in UTF-8; it is replaced alone and the '!' after it survives.
  TextLayout::Decode("\xFF!", out);
  EXPECT_EQ(out, U"\uFFFD!");
}

TEST(FontAtlasLoad, MissingFontFileIsNamedInTheError) {
  FontAtlas f;
  std::string err;
  EXPECT_FALSE(f.Load("/no/such/font.ttf", "/no/such/bold.ttf", err));
  EXPECT_NE(err.find("/no/such/font.ttf"), std::string::npos);
  EXPECT_FALSE(f.loaded());
  // With nothing loaded there is no '?' to fall back on, so the lookup gives null.
  EXPECT_EQ(f.Find(U'a', false), nullptr);
}
}  // namespace
