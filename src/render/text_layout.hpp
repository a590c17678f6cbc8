#pragma once
// Places the glyphs of a text inside a box: lines split at newlines (and at spaces when
// wrapping), each line aligned left, centre or right, the block aligned top, middle or bottom.
#include "platform/ui/rect.hpp"
#include "render/font_atlas.hpp"

#include <string_view>
#include <vector>

struct PlacedGlyph {
  const FontAtlas::Glyph* glyph = nullptr;
  Rect quad;  ///< in pixels, y down
};

class TextLayout {
 public:
  struct Style {
    float pixelSize = 32;
    bool bold = false;
    int horizontal = 1;  ///< 0 left, 1 centre, 2 right
    int vertical = 1;    ///< 0 top, 1 middle, 2 bottom
    bool wrap = false;
  };

  /// Appends the glyph quads of `text` laid out in `box` to `out`.
  static void Layout(const FontAtlas& font, std::string_view text, const Style& style, const Rect& box,
                     std::vector<PlacedGlyph>& out);
  /// Width in pixels of one line of text at `pixelSize`.
  static float Measure(const FontAtlas& font, std::u32string_view line, float pixelSize, bool bold);
  /// UTF-8 to codepoints; malformed bytes read as U+FFFD.
  static void Decode(std::string_view utf8, std::u32string& out);
};
