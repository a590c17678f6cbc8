#pragma once
// What a host sees of the renderer: the scene from its main camera and the UI over it, drawn
// with OpenGL ES 3.0 (WebGL 2 in a browser) in the GL context the host made current, into a
// multisampled offscreen target that is then shown in the context's window. It reads the
// scene each frame and keeps nothing of the game but where objects stood at the last steps.
#include "platform/math/vec.hpp"
#include "platform/ui/ui_layout.hpp"
#include "render/screenshot.hpp"

#include <memory>
#include <string>
#include <vector>

class JoystickDrag;
class Scene;

/// What the renderer needs once, at start.
struct RendererSettings {
  std::string regularFont;  ///< TrueType file for plain text
  std::string boldFont;     ///< TrueType file for bold text
  int samples = 4;          ///< multisampling wanted; 0 or 1 draws straight into the window
};

/// One render: its size, its moment between the last two steps, and what the host lays over it.
struct RenderFrame {
  Vec2 viewport{540, 960};                     ///< drawable pixels of the window
  float alpha = 1;                             ///< 0 shows the step before the last, 1 the last
  const std::vector<UiElement>* ui = nullptr;  ///< the UI laid out for `viewport` (the host hit-tests it too)
  const JoystickDrag* drag = nullptr;          ///< the floating joystick, drawn while a drag is on
  bool paused = false;                         ///< dims the frame and says the game is paused
  int startLevel = 0;                          ///< above 0: the start screen for that level over the frame
};

class Renderer {
 public:
  /// Makes no GL objects yet: Init does, in the host's context.
  Renderer();
  /// Frees the GL objects; the context they were made in must still be current.
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Bakes the fonts and makes the programs and buffers in the current GL context. Empty when
  /// ready, else one sentence naming what failed. Fonts that cannot be read only cost the
  /// texts (with a warning in the log).
  std::string Init(const RendererSettings& settings);
  /// After each simulation step of `stepSeconds`: records where every active object stands,
  /// so that frames between steps can show objects part of the way.
  void RecordStep(const Scene& scene, float stepSeconds);
  /// Draws the scene and the UI as `frame` says and shows the result in framebuffer 0 (the
  /// window's back buffer, until the host swaps it).
  void Draw(const Scene& scene, const RenderFrame& frame);
  /// Reads back the frame last shown (call before the host swaps); false with a message
  /// when GL cannot.
  bool ReadPixels(Pixels& out, std::string& error) const;
  /// ReadPixels written to `path` as a PNG; false with a message naming the file.
  bool WriteScreenshot(const std::string& path, std::string& error) const;

  /// Samples per pixel of the offscreen target; 0 when drawing straight into the window.
  int samples() const;
  /// False when the fonts could not be read and texts are left out.
  bool drawsText() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;  // GL objects, kept out of the hosts' headers
};
