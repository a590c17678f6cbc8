/*
 * Keeps one renderer for the whole process and calls it on request.
 */
#include "platform/image/screen_capture.hpp"

namespace ScreenCapture {
namespace {
// Built on first use, so it can be installed even during static initialisation.
Renderer& Installed() {
  static Renderer renderer;
  return renderer;
}
}  // namespace

void SetRenderer(Renderer renderer) { Installed() = std::move(renderer); }
bool available() { return static_cast<bool>(Installed()); }
std::optional<Bitmap> Render(const Color& background) {
  if (!Installed()) return std::nullopt;
  return Installed()(background);
}
}  // namespace ScreenCapture
