#pragma once
// Draws the UI over the scene: world-space labels first (kept off the buttons), then every canvas's panels,
// images, icons, buttons (with a pressed look) and texts, then the floating joystick (not while
// a panel is open: the finger that steered is on a panel's button now).
// Everything goes out in one batch with one draw call.
#include "platform/ui/ui_layout.hpp"
#include "render/gl_program.hpp"
#include "render/stream_buffer.hpp"
#include "render/text_layout.hpp"

#include <string>
#include <string_view>
#include <vector>

class FontAtlas;
class JoystickDrag;
class Joystick;
class Scene;
class TransformHistory;
struct RenderView;

class UiRenderer {
 public:
  UiRenderer() = default;
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  ~UiRenderer();

  /// Compiles the UI program and uploads the font atlas (an unloaded atlas draws no text).
  bool Init(const FontAtlas& font, std::string& error);

  /// `elements` is the laid-out UI for `screen` drawable pixels (the host hit-tests the same list).
  void Draw(const Scene& scene, const std::vector<UiElement>& elements, const RenderView& view,
            const TransformHistory& history, float alpha, const JoystickDrag& drag, const Joystick* joystick);
  /// Dims the whole frame and says why the game stands still (the window lost focus).
  void DrawPausedOverlay(const RenderView& view);
  /// The start screen over the arena: the level, "Tap to play" and how to play.
  void DrawStartScreen(const RenderView& view, int level);

  /// The start card's how-to line, broken where the sentence breaks (left to the wrap, it
  /// split "tap" from "a rival"), and the width its text has, in the HUD's reference pixels.
  static constexpr std::string_view kHowToPlay = "Drag to ride, double tap to jump,\ntap a rival to throw a web";
  static constexpr float kHowToPlaySize = 26;
  static constexpr float kStartTextWidth = 460 - 2 * 24;
  /// Where the start card goes on a screen of `size` pixels.
  static Rect StartCard(Vec2 size);

 private:
  struct Vertex {
    Vec2 position;
    Vec2 uv;
    Color color;
    Vec4 params;
  };

  void RoundedRect(const Rect& r, Color c, float radius);
  void Ring(Vec2 centre, float outer, float thickness, Color c);
  void Triangles(const std::vector<Vec2>& points, Color c);
  void TextBlock(std::string_view text, const TextLayout::Style& style, const Rect& box, Color color,
                 Color outline, float outlinePixels = 3);
  /// Emits the glyphs laid out in `glyphs_`, their outline (`outlineWidth` in distance-field
  /// units) first.
  void Glyphs(Color color, Color outline, float outlineWidth);
  void Quad(const Rect& r, Vec2 uv0, Vec2 uv1, Color c, Vec4 params);
  /// World labels, each moved off the buttons among `elements` if it would cover one.
  void DrawWorldTexts(const Scene& scene, const std::vector<UiElement>& elements, const RenderView& view,
                      const TransformHistory& history, float alpha);
  void DrawElements(const std::vector<UiElement>& elements);
  void Flush(const RenderView& view);

  const FontAtlas* font_ = nullptr;
  GlProgram program_;
  GLint screenU_ = -1, atlasU_ = -1;
  GLuint texture_ = 0;
  StreamBuffer stream_;
  std::vector<Vertex> vertices_;
  std::vector<PlacedGlyph> glyphs_;
  std::vector<Vec2> shape_;
  std::vector<Rect> buttons_;
};
