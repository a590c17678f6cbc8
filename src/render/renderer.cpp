/*
 * Ties the scene, UI, font atlas and offscreen target into one frame. Init must come first, since
 * it sets up what Draw uses. RecordStep stores the transforms of a game step, and Draw combines
 * that history with the frame's alpha to show a moment between steps. Screenshots use the size
 * that Draw last showed.
 */
#include "render/renderer.hpp"

#include "platform/log/debug.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/joystick_drag.hpp"
#include "render/font_atlas.hpp"
#include "render/render_target.hpp"
#include "render/scene_renderer.hpp"
#include "render/transform_history.hpp"
#include "render/ui_renderer.hpp"

namespace {
// The joystick in the scene, whose look the floating ring takes.
const Joystick* SceneJoystick(const Scene& scene) {
  // The first active object with an enabled joystick wins; null when there is none.
  for (GameObject* go : scene.objects())
    if (go->activeInHierarchy())
      if (auto* j = go->GetComponent<Joystick>(); j && j->enabled) return j;
  return nullptr;
}
}  // namespace

struct Renderer::Parts {
  FontAtlas font;
  SceneRenderer scene;
  UiRenderer ui;
  RenderTarget target;
  TransformHistory history;
  int samples = 4;
  float stepSeconds = 0;
  int steps = 0;
  Vec2 shown{0};  // drawable size of the frame last shown
};

Renderer::Renderer() : parts_(std::make_unique<Parts>()) {}
// Defined here because unique_ptr needs the complete Parts to delete it.
Renderer::~Renderer() = default;

std::string Renderer::Init(const RendererSettings& settings) {
  std::string err;
  // A font that fails to load costs only the texts, while a scene or UI failure ends Init with its
  // error.
  if (!parts_->font.Load(settings.regularFont, settings.boldFont, err))
    Debug::LogWarning("Text: {0}; texts will not be drawn", err);
  if (!parts_->scene.Init(err) || !parts_->ui.Init(parts_->font, err)) return err;
  parts_->font.ReleasePixels();  // the texture holds them now
  parts_->samples = settings.samples;
  return "";
}

void Renderer::RecordStep(const Scene& scene, float stepSeconds) {
  SceneRenderer::RecordTransforms(scene, parts_->history);
  parts_->stepSeconds = stepSeconds;
  // Draw turns this count into time: 3 steps of 0.02 s at alpha 0.5 give (3 - 1 + 0.5) * 0.02 =
  // 0.05 s.
  ++parts_->steps;
}

void Renderer::Draw(const Scene& scene, const RenderFrame& frame) {
  Parts& p = *parts_;
  p.target.Resize(static_cast<int>(frame.viewport.x), static_cast<int>(frame.viewport.y), p.samples);
  RenderView view = SceneRenderer::MakeView(scene, p.history, frame.alpha, frame.viewport);
  // Render time runs with the steps, so the water moves in step with the game.
  float time = (static_cast<float>(p.steps) - 1 + frame.alpha) * p.stepSeconds;
  static const std::vector<UiElement> kNoUi;
  static const JoystickDrag kNoDrag;
  p.target.Bind();
  p.scene.Draw(scene, view, p.history, frame.alpha, time, p.stepSeconds);
  p.ui.Draw(scene, frame.ui ? *frame.ui : kNoUi, view, p.history, frame.alpha, frame.drag ? *frame.drag : kNoDrag,
            SceneJoystick(scene));
  // The start screen takes precedence over the pause overlay, and both are drawn before Resolve so
  // that they reach the window with the frame.
  if (frame.startLevel > 0)
    p.ui.DrawStartScreen(view, frame.startLevel);
  else if (frame.paused)
    p.ui.DrawPausedOverlay(view);
  p.target.Resolve();
  // ReadPixels reads this size, which stays 0 x 0 until the first Draw.
  p.shown = frame.viewport;
}

bool Renderer::ReadPixels(Pixels& out, std::string& error) const {
  return Screenshot::Read(static_cast<int>(parts_->shown.x), static_cast<int>(parts_->shown.y), out, error);
}

bool Renderer::WriteScreenshot(const std::string& path, std::string& error) const {
  Pixels pixels;
  if (!ReadPixels(pixels, error)) {
    // ReadPixels is not given the path, so it is added to the error here.
    error = path + ": " + error;
    return false;
  }
  return Screenshot::WritePng(pixels, path, error);
}

int Renderer::samples() const { return parts_->target.samples(); }
bool Renderer::drawsText() const { return parts_->font.loaded(); }
