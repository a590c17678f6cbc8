/*
 * Turns the main camera's view into a PNG named after the current scene. A key press or a zoomed
 * shot leads to the same routine, which first checks for a renderer and a data folder, then
 * renders, then hands the picture on for writing. The path is built only from a checked scene
 * name. The lower steps report failure through an error string, and the top one turns it into a
 * log line.
 */
#include "util/screenshot.hpp"

#include "platform/image/png_file.hpp"
#include "platform/image/screen_capture.hpp"
#include "platform/input/input.hpp"
#include "platform/log/debug.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"

#include <cctype>
#include <system_error>

namespace {
constexpr std::size_t kMaxNameLength = 100;

// Slashes, backslashes and colons are not in the accepted set, so the name stays a single path
// component. The test for two dots also refuses them in the middle, as in "a..b".
bool PlainFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  if (name.find("..") != std::string_view::npos) return false;
  // The cast matters because isalnum is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '_' && c != '.') return false;
  return true;
}

// The run's data folder is where its store lives; a store kept in memory has none.
std::optional<std::filesystem::path> DataFolder() {
  const Store* store = Store::current();
  if (!store || store->path().empty()) return std::nullopt;
  return store->path().parent_path();
}
}  // namespace

namespace Utils {
std::optional<std::filesystem::path> ScreenshotPath(const std::filesystem::path& dataFolder,
                                                    std::string_view sceneName, std::string& error) {
  if (!PlainFileName(sceneName)) {
    error = fmt::format("the scene name \"{}\" cannot name a file (letters, digits, space, '-', '_' and '.' only, "
                        "not starting with '.', no '..')",
                        sceneName);
    return std::nullopt;
  }
  return dataFolder / "Textures" / "ScreenShots" / (std::string(sceneName) + ".png");
}

std::optional<std::filesystem::path> WriteScreenshot(const Bitmap& image, const std::filesystem::path& dataFolder,
                                                     std::string_view sceneName, std::string& error) {
  // The name is checked before any folder is made, so a refused name leaves the disk untouched.
  auto path = ScreenshotPath(dataFolder, sceneName, error);
  if (!path) return std::nullopt;
  // With an error code the call reports failure here instead of throwing. A folder that already
  // exists is not an error.
  std::error_code ec;
  std::filesystem::create_directories(path->parent_path(), ec);
  if (ec) {
    error = fmt::format("{}: cannot make the folder ({})", path->parent_path().string(), ec.message());
    return std::nullopt;
  }
  if (!PngFile::Write(*path, image, error)) return std::nullopt;
  return path;
}

void Screenshot() {
  if (!ScreenCapture::available()) {
    Debug::Log("Screenshot: this host has no renderer; no picture taken");
    return;
  }
  // Looked up before rendering, so a run without a folder does not pay for a picture it cannot
  // keep.
  auto folder = DataFolder();
  if (!folder) {
    Debug::Log("Screenshot: the run has no data folder; no picture taken");
    return;
  }
  std::optional<Bitmap> picture = ScreenCapture::Render(Color(1, 1, 1, 1));
  if (!picture || !picture->valid()) {
    Debug::Log("Screenshot: the renderer gave no picture");
    return;
  }
  std::string error;
  const Scene* scene = Scene::CurrentOrNull();
  if (auto written = WriteScreenshot(*picture, *folder, scene ? scene->name() : "", error))
    Debug::Log("Screenshot: wrote {0}", written->string());
  else
    Debug::Log("Screenshot: {0}; no picture taken", error);
}

void ScreenshotZoom(float z) {
  Camera* cam = Camera::main();
  if (!cam) {
    Debug::Log("ScreenshotZoom: there is no main camera");
    return;
  }
  Transform& t = cam->transform();
  // The saved position is restored as it was; moving back by -z could leave a small rounding error
  // in the camera's place.
  const Vec3 before = t.position();
  t.SetPosition(before + t.forward() * z);
  Screenshot();
  // Screenshot only logs and returns when it cannot take a picture, so the camera is put back in
  // those cases too.
  t.SetPosition(before);
}
}  // namespace Utils

void ScreenshotKey::Update() {
  if (Input::GetKeyDown(key)) Utils::Screenshot();
}
