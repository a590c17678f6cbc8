#pragma once
// Glyphs of the regular and bold DejaVu faces baked once at startup into one signed-distance
// atlas (one byte a texel, 128 on the outline), so text stays crisp at any size and
// outlines cost nothing extra.
#include "platform/math/vec.hpp"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class FontAtlas {
 public:
  /// Glyph metrics in pixels at bakeSize(); uv in [0, 1] of the atlas.
  struct Glyph {
    Vec2 uv0{0}, uv1{0};
    Vec2 offset{0};  ///< from the pen position on the baseline to the quad's top-left
    Vec2 size{0};    ///< quad size, padding included
    float advance = 0;
  };

  FontAtlas() = default;
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  static constexpr float kBakeSize = 48;
  /// Distance field padding in pixels at bake size: how far outlines and soft edges can reach.
  static constexpr int kPadding = 6;

  /// Bakes the printable ASCII range and a few symbols of both faces. False (with `error`
  /// naming the file) when a font cannot be read or parsed.
  bool Load(const std::string& regularPath, const std::string& boldPath, std::string& error);

  /// The glyph for a codepoint, or the face's '?' for one the atlas lacks; null before Load.
  const Glyph* Find(char32_t c, bool bold) const;
  /// Pen advance from `a` to `b` in bake pixels, kerning included.
  float Advance(char32_t a, char32_t b, bool bold) const;
  float ascent(bool bold) const { return face(bold).ascent; }
  float descent(bool bold) const { return face(bold).descent; }  ///< negative: below the baseline
  float lineHeight(bool bold) const { return face(bold).ascent - face(bold).descent + face(bold).lineGap; }

  int width() const { return width_; }
  int height() const { return height_; }
  /// The atlas texels, until ReleasePixels.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  bool loaded() const { return loaded_; }
  /// Lets go of the texels once they are on the GPU; glyphs and metrics stay.
  void ReleasePixels() { std::vector<std::uint8_t>().swap(pixels_); }

 private:
  struct Face {
    std::unordered_map<char32_t, Glyph> glyphs;
    // Kerning of every pair of baked codepoints that has any, in bake pixels: read once at
    // load, so the font files need not stay in memory.
    std::unordered_map<std::uint64_t, float> kerning;
    float scale = 0, ascent = 0, descent = 0, lineGap = 0;
  };
  const Face& face(bool bold) const { return bold ? bold_ : regular_; }

  Face regular_, bold_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
  bool loaded_ = false;
};
