/*
 * Turns laid-out UI, world labels, the joystick, the pause overlay and the start card into one
 * list of coloured triangles in window pixels, origin top left and y down. Draw, DrawPausedOverlay
 * and DrawStartScreen each empty vertices_, fill it through the shape and text helpers and end in
 * Flush, which sends it in one draw call. Nothing is depth-sorted: what is appended later covers
 * what came before, so the order of calls is the layering. Init has to succeed first, since it
 * builds the program, atlas texture and vertex stream that Flush uses.
 */
#include "render/ui_renderer.hpp"

#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/joystick_drag.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/world_text.hpp"
#include "render/font_atlas.hpp"
#include "render/icon_shapes.hpp"
#include "render/label_clearance.hpp"
#include "render/scene_renderer.hpp"
#include "render/shaders.hpp"
#include "render/transform_history.hpp"

#include <fmt/format.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace {
// Goes out in params.x of each vertex, which lets different kinds of shape share one batch. The
// other three params depend on it: half width, half height and radius for kRoundRect, outer radius
// and thickness for kRing, outline width for kGlyphOutline.
enum Mode { kSolid = 0, kRoundRect = 1, kGlyph = 2, kRing = 3, kGlyphOutline = 4 };

// Outline reach in distance-field units per pixel at bake size; the field reaches kPadding
// pixels, so an outline stops short of that.
constexpr float kOutlinePerPixel = (128.0f / FontAtlas::kPadding) / 255.0f;
constexpr float kOutlineWidth = 3.0f * kOutlinePerPixel;
constexpr float kMaxOutlinePixels = 5.0f;
constexpr float kPressedScale = 0.94f;
constexpr float kPressedShade = 0.8f;

// The pressed button at or above `go`, if any.
const Button* PressedAbove(const GameObject& go) {
  // The walk starts at the object itself, so a button and everything nested in it find the same
  // Button. One that is not interactable is passed over and the search goes on upward.
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (auto* b = t->gameObject().GetComponent<Button>(); b && b->pressed && b->interactable) return b;
  return nullptr;
}
}  // namespace

UiRenderer::~UiRenderer() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool UiRenderer::Init(const FontAtlas& font, std::string& error) {
  // Only the address is kept and later text layout reads through it, so the atlas must outlive
  // this renderer.
  font_ = &font;
  if (!program_.Build("ui", Shaders::kUiVertex, Shaders::kUiFragment, error)) return false;
  screenU_ = program_["uScreen"];
  atlasU_ = program_["uAtlas"];
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The atlas has one byte per pixel and its rows are tightly packed. At GL's default alignment of
  // 4, a width of 510 would be read as rows of 512 bytes and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font.loaded()) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.width(), font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.pixels().data());
  } else {
    // A single zero texel keeps the texture complete, so shapes can still be drawn when there is
    // no font.
    std::uint8_t none = 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
  }
  // GL's default minifying filter expects mipmaps; without this the texture, which has one level,
  // would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  // Float count and byte offset of each attribute; keep these in step with the fields of Vertex.
  bool made = stream_.Init(sizeof(Vertex), {{2, offsetof(Vertex, position)},
                                            {2, offsetof(Vertex, uv)},
                                            {4, offsetof(Vertex, color)},
                                            {4, offsetof(Vertex, params)}});
  vertices_.reserve(1 << 14);
  if (!made || !GlCheck("creating the UI renderer")) {
    error = "the UI renderer's texture or buffers could not be created";
    return false;
  }
  return true;
}

// Two triangles sharing the diagonal from top left (a) to bottom right (d). What uv means is up to
// the caller: atlas coordinates for glyphs, pixel offsets from the centre for rounded rectangles
// and rings.
void UiRenderer::Quad(const Rect& r, Vec2 uv0, Vec2 uv1, Color c, Vec4 params) {
  Vec2 p0 = r.position, p1 = r.max();
  Vertex a{p0, uv0, c, params}, b{{p1.x, p0.y}, {uv1.x, uv0.y}, c, params};
  Vertex d{p1, uv1, c, params}, e{{p0.x, p1.y}, {uv0.x, uv1.y}, c, params};
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void UiRenderer::RoundedRect(const Rect& r, Color c, float radius) {
  if (c.a <= 0.002f || r.size.x <= 0 || r.size.y <= 0) return;
  Vec2 half = r.size * 0.5f;
  // Limiting the radius to half the shorter side turns too large a value into a pill: 30 on a 100
  // x 40 box becomes 20. A square given half its side becomes a circle, which is how the
  // joystick's discs are made.
  float rad = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  // One pixel of margin so the soft edge is not clipped.
  Rect grown{r.position - Vec2(1), r.size + Vec2(2)};
  // uv grows by the same pixel as the rectangle, so one uv unit stays one pixel. A 100 x 40 box
  // spans uv -51..51 by -21..21, while params keep the true half size, 50 and 20.
  Quad(grown, -half - Vec2(1), half + Vec2(1), c, {kRoundRect, half.x, half.y, rad});
}

void UiRenderer::Ring(Vec2 centre, float outer, float thickness, Color c) {
  if (c.a <= 0.002f || outer <= 0) return;
  float m = outer + 1;
  Quad({centre - Vec2(m), Vec2(2 * m)}, Vec2(-m), Vec2(m), c, {kRing, outer, thickness, 0});
}

void UiRenderer::Triangles(const std::vector<Vec2>& pts, Color c) {
  if (c.a <= 0.002f) return;
  // Every three points form one triangle. A list whose length is not a multiple of three would
  // shift the corners of everything appended after it in the batch.
  for (const Vec2& p : pts) vertices_.push_back({p, Vec2(0), c, {kSolid, 0, 0, 0}});
}

void UiRenderer::TextBlock(std::string_view text, const TextLayout::Style& style, const Rect& box, Color color,
                           Color outline, float outlinePixels) {
  if (!font_ || !font_->loaded() || text.empty() || color.a <= 0.002f) return;
  glyphs_.clear();
  TextLayout::Layout(*font_, text, style, box, glyphs_);
  Glyphs(color, outline, std::clamp(outlinePixels, 0.0f, kMaxOutlinePixels) * kOutlinePerPixel);
}

void UiRenderer::Glyphs(Color color, Color outline, float outlineWidth) {
  // All outlines go before all fills; drawn glyph by glyph, the outline of one letter would cover
  // the edge of its neighbour.
  if (outline.a > 0.002f)
    for (const PlacedGlyph& g : glyphs_)
      Quad(g.quad, g.glyph->uv0, g.glyph->uv1, outline, {kGlyphOutline, outlineWidth, 0, 0});
  for (const PlacedGlyph& g : glyphs_) Quad(g.quad, g.glyph->uv0, g.glyph->uv1, color, {kGlyph, 0, 0, 0});
}

void UiRenderer::DrawWorldTexts(const Scene& scene, const std::vector<UiElement>& elements, const RenderView& view,
                                const TransformHistory& history, float alpha) {
  const float tanHalf = std::tan(glm::radians(view.fieldOfView) * 0.5f);
  buttons_.clear();
  for (const UiElement& e : elements)
    if (auto* b = e.object->GetComponent<Button>(); b && b->enabled) buttons_.push_back(e.rect);
  for (GameObject* go : scene.objects()) {
    if (go->pendingRemoval() || !go->activeInHierarchy()) continue;
    auto* wt = go->GetComponent<WorldText>();
    if (!wt || !wt->enabled || wt->text.empty()) continue;
    if (!font_ || !font_->loaded() || wt->color.a <= 0.002f) continue;
    // Uses the blended placement rather than the latest one, so a label moves smoothly between
    // simulation steps.
    glm::mat4 m = history.Interpolated(go->instanceId(), go->transform().localToWorldMatrix(), alpha);
    glm::vec4 clip = view.viewProjection * glm::vec4(Vec3(m[3]), 1);
    if (clip.w <= 0.05f) continue;  // behind the camera
    Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    Vec2 pixel((ndc.x + 1) * 0.5f * view.viewport.x, (1 - ndc.y) * 0.5f * view.viewport.y);
    // Perspective size: a text of size 0.5 at depth 10, with a 60 degree view 960 pixels high,
    // gets 0.5 * 960 / (2 * 0.577 * 10), about 42 pixels. The clamp bounds labels very near or
    // far.
    float px = std::clamp(wt->size * view.viewport.y / (2 * tanHalf * clip.w), 4.0f, 600.0f);
    TextLayout::Style style{px, wt->bold, 1, 1, false};
    Rect box{pixel - Vec2(px * 8, px), Vec2(px * 16, px * 2)};
    glyphs_.clear();
    TextLayout::Layout(*font_, wt->text, style, box, glyphs_);
    // Layout may place nothing, and front() below needs at least one glyph.
    if (glyphs_.empty()) continue;
    Vec2 lo = glyphs_.front().quad.position, hi = glyphs_.front().quad.max();
    for (const PlacedGlyph& g : glyphs_) {
      lo = glm::min(lo, g.quad.position);
      hi = glm::max(hi, g.quad.max());
    }
    // Tested with the box around the placed glyphs, not the much wider layout box, which would
    // push labels away from buttons they do not touch.
    const Vec2 shift = LabelClearance::Shift({lo, hi - lo}, buttons_, view.viewport);
    for (PlacedGlyph& g : glyphs_) g.quad.position += shift;
    Glyphs(wt->color, wt->outlineColor, kOutlineWidth);
  }
}

void UiRenderer::DrawElements(const std::vector<UiElement>& elements) {
  for (const UiElement& e : elements) {
    const GameObject& go = *e.object;
    Rect r = e.rect;
    float shade = 1;
    if (const Button* b = PressedAbove(go)) {
      // Shrink toward the button's own centre so its label moves with it.
      Vec2 c = r.center();
      for (const UiElement& be : elements)
        if (be.object == &b->gameObject()) c = be.rect.center();
      // Scales about c, not about this element. With c at 200, a rectangle from 100 to 300 becomes
      // 106 to 294, and a child off to one side moves inward with its button.
      r = {c + (r.position - c) * kPressedScale, r.size * kPressedScale};
      shade = kPressedShade;
    }
    auto tint = [shade](Color c) { return Color(Vec3(c) * shade, c.a); };
    if (auto* p = go.GetComponent<Panel>(); p && p->enabled) RoundedRect(r, tint(p->color), p->cornerRadius * e.scale);
    if (auto* img = go.GetComponent<Image>(); img && img->enabled) {
      Vec2 drop = Vec2(0.6f, 1.5f) * std::max(e.scale, 0.5f) * 1.5f;
      if (img->icon == Image::Icon::None) {
        if (img->shadowColor.a > 0.002f)
          RoundedRect({r.position + drop, r.size}, img->shadowColor, img->cornerRadius * e.scale);
        RoundedRect(r, tint(img->color), img->cornerRadius * e.scale);
      } else {
        const float k = std::clamp(img->iconScale, 0.0f, 1.0f);
        const Rect glyph{r.center() - r.size * (k * 0.5f), r.size * k};
        shape_.clear();
        if (img->shadowColor.a > 0.002f) {
          IconShapes::Build(img->icon, {glyph.position + drop, glyph.size}, shape_);
          Triangles(shape_, img->shadowColor);
          shape_.clear();
        }
        if (img->outlineColor.a > 0.002f) {
          // The shape drawn dark a little off to each side all round: a rim of about 2 px.
          const float o = 1.6f * std::max(e.scale, 0.5f);
          // The diagonal offsets are shortened by 0.7, near 1/sqrt(2), so all eight copies lie
          // about equally far out: for o = 1.6, a diagonal is 1.12 each way, 1.58 in length.
          for (Vec2 d : {Vec2(-o, 0), Vec2(o, 0), Vec2(0, -o), Vec2(0, o), Vec2(-o, -o) * 0.7f, Vec2(o, o) * 0.7f,
                         Vec2(-o, o) * 0.7f, Vec2(o, -o) * 0.7f}) {
            IconShapes::Build(img->icon, {glyph.position + d, glyph.size}, shape_);
            Triangles(shape_, img->outlineColor);
            shape_.clear();
          }
        }
        IconShapes::Build(img->icon, glyph, shape_);
        Triangles(shape_, tint(img->color));
      }
    }
    if (auto* t = go.GetComponent<Text>(); t && t->enabled) {
      TextLayout::Style style{t->fontSize * e.scale, t->bold, t->HorizontalIndex(), t->VerticalIndex(), t->wrap};
      TextBlock(t->text, style, r, tint(t->color), t->outlineColor, t->outlineWidth);
    }
  }
}

void UiRenderer::Draw(const Scene& scene, const std::vector<UiElement>& elements, const RenderView& view,
                      const TransformHistory& history, float alpha, const JoystickDrag& drag,
                      const Joystick* joystick) {
  vertices_.clear();
  DrawWorldTexts(scene, elements, view, history, alpha);
  DrawElements(elements);
  if (drag.active() && !UiLayout::PanelOpen(elements)) {
    // Without a Joystick component, a default one supplies the colours.
    Joystick look;
    const Joystick& j = joystick ? *joystick : look;
    float radius = drag.radius();
    Ring(drag.center(), radius, std::max(radius * 0.07f, 2.0f), j.ringColor);
    RoundedRect({drag.center() - Vec2(radius), Vec2(radius * 2)}, Color(Vec3(j.ringColor), j.ringColor.a * 0.25f),
                radius);
    float knob = radius * 0.42f;
    RoundedRect({drag.knob() - Vec2(knob), Vec2(knob * 2)}, j.knobColor, knob);
  }
  Flush(view);
}

void UiRenderer::DrawPausedOverlay(const RenderView& view) {
  vertices_.clear();
  Vec2 size = view.viewport;
  // Reaches 2 pixels past the screen on each side, which keeps the soft edge out of view.
  RoundedRect({Vec2(-2), size + Vec2(4)}, {0.02f, 0.03f, 0.08f, 0.45f}, 0);
  float px = std::min(size.x, size.y) * 0.09f;
  TextLayout::Style style{px, true, 1, 1, false};
  TextBlock("Paused", style, {Vec2(0), size}, {1, 1, 1, 1}, {0, 0, 0, 0.5f});
  Flush(view);
}

Rect UiRenderer::StartCard(Vec2 size) {
  // Laid out in the HUD's reference pixels, at the HUD's scale, so it matches the panels.
  const float s = Canvas().ScaleFactor(size);
  const Vec2 card((kStartTextWidth + 48) * s, 360 * s);
  // Upright, centred.y is the highest the card may go. At s = 1 on 540 x 960, the choice is
  // min(556.8, 560) = 556.8, above the floor of 300.
  const Vec2 centred = (size - card) * 0.5f;
  // The camera holds the player at the middle of the screen: the card keeps off it where the
  // screen leaves room. Upright it sits below the middle; on its side, right of it, made
  // smaller (to 70 %, where its text still reads well) when the room there is short.
  if (size.y > size.x) return {{centred.x, std::max(std::min(size.y * 0.58f, size.y - card.y - 40 * s), centred.y)}, card};
  const float right = size.x * 0.5f + 40 * s;
  // Share of the full card width that fits between the player's gap and a 24 unit margin. At s =
  // 1, a width of 1000 leaves 436 of 460, so k is 0.95; a width of 700 gives 0.62, below the
  // limit, and the card is centred at full size.
  const float k = std::min(1.0f, (size.x - right - 24 * s) / card.x);
  if (k >= 0.7f) return {{right, (size.y - card.y * k) * 0.5f}, card * k};
  return {centred, card};
}

void UiRenderer::DrawStartScreen(const RenderView& view, int level) {
  vertices_.clear();
  const Vec2 size = view.viewport;
  RoundedRect({Vec2(-2), size + Vec2(4)}, {0.02f, 0.03f, 0.08f, 0.3f}, 0);
  const Rect box = StartCard(size);
  const Vec2 card = box.size;
  const float s = card.y / 360;  // the card's own scale: the HUD's, or less beside the player
  RoundedRect(box, {0.08f, 0.1f, 0.18f, 0.86f}, 36 * s);
  // y, h and px are in units of the 460 x 360 card. The text box is always 412 of them wide, equal
  // to kStartTextWidth, so a shrunken card keeps the same proportions.
  auto line = [&](std::string_view text, float y, float h, float px, bool bold, Color color) {
    TextLayout::Style style{px * s, bold, 1, 1, true};
    TextBlock(text, style, {box.position + Vec2(24 * s, y * s), {card.x - 48 * s, h * s}}, color, {0, 0, 0, 0.6f});
  };
  line(fmt::format("Level - {}", level), 36, 70, 52, true, {1, 1, 1, 1});
  line("Tap to play", 128, 70, 50, true, {1, 0.82f, 0.25f, 1});
  line(kHowToPlay, 220, 100, kHowToPlaySize, false, {0.9f, 0.93f, 1, 1});
  Flush(view);
}

void UiRenderer::Flush(const RenderView& view) {
  if (vertices_.empty()) return;
  glViewport(0, 0, static_cast<GLsizei>(view.viewport.x), static_cast<GLsizei>(view.viewport.y));
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(screenU_, view.viewport.x, view.viewport.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glUniform1i(atlasU_, 0);
  stream_.DrawTriangles(vertices_);
  // Clearing the depth buffer obeys this mask, so leaving it off would make a later depth clear do
  // nothing. Depth testing stays off and blending on; whatever draws next must set its own.
  glDepthMask(GL_TRUE);
  GlCheckFrame("drawing the UI");
}
