#pragma once
// Off-screen pictures of the main camera's view. Only a host with a renderer can take them:
// it installs the renderer here; elsewhere (the headless runner) there is none.
#include "platform/image/bitmap.hpp"

#include <functional>
#include <optional>

namespace ScreenCapture {
/// Draws the main camera once into an off-screen target cleared to `background` and reads
/// it back; nothing when it cannot.
using Renderer = std::function<std::optional<Bitmap>(const Color& background)>;

/// Installs (or, with an empty function, removes) the host's renderer.
void SetRenderer(Renderer renderer);
bool available();
/// The picture, or nothing when no renderer is installed or it failed.
std::optional<Bitmap> Render(const Color& background);
}  // namespace ScreenCapture
