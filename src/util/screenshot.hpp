#pragma once
// Pictures of the main camera's view, written as PNG files under the data folder and named
// after the scene.
#include "platform/image/bitmap.hpp"
#include "platform/scene/component.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Utils {
/// Where the screenshot of `sceneName` goes: `dataFolder`/Textures/ScreenShots/<name>.png.
/// Nothing when the name could leave that folder or is no plain file name (letters, digits,
/// space, '-', '_' and '.', not starting with '.'); `error` says why.
std::optional<std::filesystem::path> ScreenshotPath(const std::filesystem::path& dataFolder,
                                                    std::string_view sceneName, std::string& error);
/// Writes `image` to the scene's screenshot path, making the folder when missing. Returns the
/// file written, or nothing with `error` set.
std::optional<std::filesystem::path> WriteScreenshot(const Bitmap& image, const std::filesystem::path& dataFolder,
                                                     std::string_view sceneName, std::string& error);
/// Renders the main camera on an opaque white background and writes the scene's screenshot
/// under the run's data folder. Logs one line saying what it wrote or why it wrote nothing
/// (no renderer in this host, no data folder, a scene name that cannot name a file).
void Screenshot();
/// Moves the main camera by `z` along its forward axis, takes `Screenshot`, moves it back.
void ScreenshotZoom(float z);
}  // namespace Utils

/// Takes a screenshot when its key is pressed (a developer key).
class ScreenshotKey : public Component {
 public:
  std::string key = "p";
  void Update() override;
};
