/*
 * Turns two font files into one texture of signed distances plus the metrics needed to lay out
 * text. Load works in passes: it opens both faces, renders a distance field per glyph, gives each
 * one a place in the atlas, and only then, with the final height known, copies the texels and
 * works out uv coordinates. Kerning comes last, from glyph indices noted during rendering. Find
 * and Advance afterwards read only the stored tables.
 */
#include "render/font_atlas.hpp"

#include <stb/stb_truetype.h>

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {
constexpr int kAtlasWidth = 1024;

// The first character fills the upper 32 bits, so the key depends on order and "AV" and "VA" keep
// separate kerning.
std::uint64_t KernKey(char32_t a, char32_t b) { return std::uint64_t{a} << 32 | b; }

std::vector<char32_t> Codepoints() {
  std::vector<char32_t> cps;
  for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
  for (char32_t c : {U'×', U'…', U'•', U'°', U'–', U'—', U'é', U'ü', U'ö', U'ä'}) cps.push_back(c);
  return cps;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so the parser is never handed an empty buffer.
  return !out.empty();
}

// One rendered glyph waiting for its place in the atlas. stb allocates sdf, and Load frees it
// after copying the texels.
struct Baked {
  unsigned char* sdf = nullptr;
  int w = 0, h = 0, xoff = 0, yoff = 0;
  char32_t cp = 0;
  bool bold = false;
};
}  // namespace

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath, std::string& error) {
  // The files and their records are needed while baking only.
  std::vector<unsigned char> data[2];
  // stb keeps a pointer to the font bytes instead of copying them, so data must stay alive and
  // unresized until the kerning loop is done.
  stbtt_fontinfo infos[2];
  std::unordered_map<char32_t, int> glyphIndex[2];
  Face* faces[2] = {&regular_, &bold_};
  const std::string* paths[2] = {&regularPath, &boldPath};
  for (int i = 0; i < 2; ++i) {
    Face& f = *faces[i];
    if (!ReadFile(*paths[i], data[i])) {
      error = fmt::format("{}: cannot read the font file", *paths[i]);
      return false;
    }
    if (!stbtt_InitFont(&infos[i], data[i].data(), stbtt_GetFontOffsetForIndex(data[i].data(), 0))) {
      error = fmt::format("{}: not a TrueType font", *paths[i]);
      return false;
    }
    // The scale makes ascent minus descent equal kBakeSize. For a font with ascent 1900 and
    // descent -500 units it is 48 / 2400 = 0.02, giving 38 and -10 pixels.
    f.scale = stbtt_ScaleForPixelHeight(&infos[i], kBakeSize);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&infos[i], &asc, &desc, &gap);
    f.ascent = asc * f.scale;
    f.descent = desc * f.scale;
    f.lineGap = gap * f.scale;
  }

  // Distance fields of every glyph, then a shelf packing into one atlas.
  const float distScale = 128.0f / kPadding;
  std::vector<Baked> baked;
  for (int i = 0; i < 2; ++i) {
    for (char32_t cp : Codepoints()) {
      Baked b;
      b.cp = cp;
      b.bold = i == 1;
      int index = stbtt_FindGlyphIndex(&infos[i], static_cast<int>(cp));
      // Index 0 means the font lacks the character. '?' is kept even then, because Find falls back
      // on it.
      if (index == 0 && cp != U'?') continue;
      glyphIndex[i][cp] = index;
      // The outline is stored as 128 and the value changes by 128 / 6, about 21.3, per pixel: 3
      // pixels outside it is 64, and at the full padding it reaches 0.
      b.sdf = stbtt_GetGlyphSDF(&infos[i], faces[i]->scale, index, kPadding, 128, distScale, &b.w, &b.h, &b.xoff,
                                &b.yoff);
      baked.push_back(b);
    }
  }
  int x = 1, y = 1, rowHeight = 0;
  struct Slot {
    int x, y;
  };
  std::vector<Slot> slots;
  for (const Baked& b : baked) {
    // Glyphs sit one texel apart so filtered sampling does not touch a neighbour. At x = 980 a
    // glyph 43 wide still fits the row (980 + 43 + 1 = 1024), while one 44 wide starts a new one.
    if (x + b.w + 1 > kAtlasWidth) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    slots.push_back({x, y});
    x += b.w + 1;
    rowHeight = std::max(rowHeight, b.h);
  }
  width_ = kAtlasWidth;
  // The height doubles until the last row and its border fit: 300 needed rows give 512.
  height_ = 1;
  while (height_ < y + rowHeight + 1) height_ *= 2;
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);

  for (std::size_t k = 0; k < baked.size(); ++k) {
    // slots was filled in the order of baked, so index k names the same glyph in both.
    const Baked& b = baked[k];
    Face& f = b.bold ? bold_ : regular_;
    const int i = b.bold ? 1 : 0;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&infos[i], glyphIndex[i][b.cp], &adv, &lsb);
    Glyph g;
    g.advance = adv * f.scale;
    if (b.sdf) {
      for (int row = 0; row < b.h; ++row)
        std::copy_n(b.sdf + row * b.w, b.w, pixels_.begin() + (slots[k].y + row) * width_ + slots[k].x);
      g.uv0 = {static_cast<float>(slots[k].x) / width_, static_cast<float>(slots[k].y) / height_};
      g.uv1 = {static_cast<float>(slots[k].x + b.w) / width_, static_cast<float>(slots[k].y + b.h) / height_};
      g.offset = {static_cast<float>(b.xoff), static_cast<float>(b.yoff)};
      g.size = {static_cast<float>(b.w), static_cast<float>(b.h)};
      stbtt_FreeSDF(b.sdf, nullptr);
    }
    f.glyphs[b.cp] = g;  // a space has an advance and no quad
  }
  for (int i = 0; i < 2; ++i)
    for (const auto& [a, ia] : glyphIndex[i])
      for (const auto& [c, ic] : glyphIndex[i])
        if (int kern = stbtt_GetGlyphKernAdvance(&infos[i], ia, ic); kern != 0)
          faces[i]->kerning[KernKey(a, c)] = static_cast<float>(kern) * faces[i]->scale;
  loaded_ = true;
  return true;
}

const FontAtlas::Glyph* FontAtlas::Find(char32_t c, bool bold) const {
  const Face& f = face(bold);
  auto it = f.glyphs.find(c);
  if (it != f.glyphs.end()) return &it->second;
  it = f.glyphs.find(U'?');
  return it == f.glyphs.end() ? nullptr : &it->second;
}

float FontAtlas::Advance(char32_t a, char32_t b, bool bold) const {
  const Glyph* g = Find(a, bold);
  if (!g) return 0;
  const Face& f = face(bold);
  float kern = 0;
  // Pass 0 for b when no character follows. The key uses a as given, so a character shown as '?'
  // takes that glyph's advance but gets no kerning of its own.
  if (b != 0)
    if (auto it = f.kerning.find(KernKey(a, b)); it != f.kerning.end()) kern = it->second;
  return g->advance + kern;
}
