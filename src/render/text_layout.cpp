/*
 * Turns UTF-8 text into positioned glyph quads. Layout decodes the text, cuts it into lines at
 * newlines, lets WrapParagraph split those further, then walks the lines with a pen. Lines are
 * index ranges into the decoded text, so that text must stay unchanged until the glyphs are
 * placed. Widths come from Measure, which adds up the same advances as the pen, so alignment
 * matches what is drawn.
 */
#include "render/text_layout.hpp"

namespace {
struct Line {
  std::size_t begin, end;  // in the decoded text
  float width;
};

// Splits [begin, end) into lines no wider than `maxWidth`, breaking at spaces; a word
// wider than the box gets a line of its own.
void WrapParagraph(const FontAtlas& font, const std::u32string& s, std::size_t begin, std::size_t end, float px,
                   bool bold, bool wrap, float maxWidth, std::vector<Line>& lines) {
  auto width = [&](std::size_t b, std::size_t e) {
    return TextLayout::Measure(font, std::u32string_view(s).substr(b, e - b), px, bold);
  };
  if (!wrap) {
    lines.push_back({begin, end, width(begin, end)});
    return;
  }
  std::size_t lineStart = begin;
  std::size_t lastBreak = std::u32string::npos;
  // Runs to `end` inclusive so that the last word is tested too. With unit-wide letters and a
  // limit of 5, "aa bb cc" fits up to index 5, overflows at 8, and is cut into "aa bb" and "cc";
  // the space at the cut belongs to neither line.
  for (std::size_t i = begin; i <= end; ++i) {
    bool atBreak = i == end || s[i] == U' ';
    if (!atBreak) continue;
    if (width(lineStart, i) > maxWidth && lastBreak != std::u32string::npos) {
      lines.push_back({lineStart, lastBreak, width(lineStart, lastBreak)});
      lineStart = lastBreak + 1;
    }
    lastBreak = i;
  }
  // An empty paragraph still gives a line, so blank lines take up height.
  lines.push_back({lineStart, end, width(lineStart, end)});
}
}  // namespace

void TextLayout::Decode(std::string_view u, std::u32string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < u.size()) {
    auto c = static_cast<unsigned char>(u[i]);
    int extra = 0;
    char32_t cp = c;
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else if (c >= 0x80) {
      extra = -1;
    }
    // The sequence's last byte has to lie inside the text. On failure only one byte is skipped, so
    // decoding picks up again at the next possible lead byte. C3 A9 gives 3 << 6 | 0x29 = U+00E9.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < u.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(u[i + k]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
}

float TextLayout::Measure(const FontAtlas& font, std::u32string_view line, float pixelSize, bool bold) {
  float k = pixelSize / FontAtlas::kBakeSize;
  float w = 0;
  for (std::size_t i = 0; i < line.size(); ++i) w += font.Advance(line[i], i + 1 < line.size() ? line[i + 1] : 0, bold);
  return w * k;
}

void TextLayout::Layout(const FontAtlas& font, std::string_view text, const Style& style, const Rect& box,
                        std::vector<PlacedGlyph>& out) {
  // Written as a negated comparison so that a NaN size is turned away as well.
  if (!font.loaded() || text.empty() || !(style.pixelSize > 0)) return;
  thread_local std::u32string s;  // kept between calls: a steady frame allocates nothing
  thread_local std::vector<Line> lines;
  Decode(text, s);
  lines.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == U'\n') {
      WrapParagraph(font, s, start, i, style.pixelSize, style.bold, style.wrap, box.size.x, lines);
      start = i + 1;
    }
  }
  float k = style.pixelSize / FontAtlas::kBakeSize;
  float lineHeight = font.lineHeight(style.bold) * k;
  // The last line counts from ascent to descent instead of a full line height: two lines of height
  // 40 with ascent 30 and descent -8 make 78, not 80.
  float block = lineHeight * static_cast<float>(lines.size()) - font.lineHeight(style.bold) * k +
                (font.ascent(style.bold) - font.descent(style.bold)) * k;
  float top = box.position.y;
  if (style.vertical == 1) top += (box.size.y - block) * 0.5f;
  if (style.vertical == 2) top += box.size.y - block;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    float x = box.position.x;
    if (style.horizontal == 1) x += (box.size.x - line.width) * 0.5f;
    if (style.horizontal == 2) x += box.size.x - line.width;
    float baseline = top + font.ascent(style.bold) * k + lineHeight * static_cast<float>(l);
    for (std::size_t i = line.begin; i < line.end; ++i) {
      const FontAtlas::Glyph* g = font.Find(s[i], style.bold);
      if (!g) continue;
      // Glyphs without width, such as a blank, move the pen but need no quad.
      if (g->size.x > 0) out.push_back({g, {{x + g->offset.x * k, baseline + g->offset.y * k}, g->size * k}});
      x += font.Advance(s[i], i + 1 < line.end ? s[i + 1] : 0, style.bold) * k;
    }
  }
}
