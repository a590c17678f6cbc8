/*
 * Checks the screenshot helpers from file name to written PNG. Each fixture test gets its own data
 * folder, an engine with a main camera and a scene called Mining, and a memory log. Tests install
 * a fake renderer that returns a fixed picture or nothing, call the helper, then look at the log
 * and the folder. The scene's name becomes the file name, which is why some tests change it.
 */
#include "util/screenshot.hpp"

#include "platform/engine/engine.hpp"
#include "platform/image/png_file.hpp"
#include "platform/image/screen_capture.hpp"
#include "platform/log/debug.hpp"
#include "platform/scene/camera.hpp"
#include "util/texture_compare.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {
class ScreenshotTest : public ::testing::Test {
 protected:
  ScreenshotTest() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("pogosaw-shot-" + std::to_string(rd()));
    engine = std::make_unique<Engine>(EngineConfig{1, dir, {}});
    Debug::AddSink(log);
    GameObject& cam = engine->scene().CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>();
    engine->scene().SetName("Mining");
  }
  // The renderer is cleared first because it is set statically and the tests' lambdas hold
  // references to locals that are gone by now. The engine goes before the folder it was given.
  ~ScreenshotTest() override {
    ScreenCapture::SetRenderer(nullptr);
    Debug::RemoveSink(log);
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path Shot(const char* name) const { return dir / "Textures" / "ScreenShots" / name; }

  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
  const Bitmap picture = Bitmap::Filled(6, 4, {0.3f, 0.6f, 0.9f, 1});
};
}  // namespace

TEST(ScreenshotPath, StaysInsideTheScreenshotFolder) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"Arena", true},     {"mining 2", true}, {"a-b_c.d", true}, {"", false},
      {"../escape", false}, {"a/b", false},    {"a\\b", false},   {".hidden", false},
      {"x..y", false},      {"tab\there", false},
  };
  // Where a name is refused the result is empty and the reason comes back through error, so each
  // row checks one or the other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto p = Utils::ScreenshotPath("/data", c.name, error);
    EXPECT_EQ(p.has_value(), c.ok);
    if (p)
      EXPECT_EQ(*p, std::filesystem::path("/data/Textures/ScreenShots") / (std::string(c.name) + ".png"));
    else
      EXPECT_NE(error.find("cannot name a file"), std::string::npos) << error;
  }
}

TEST_F(ScreenshotTest, WithoutARendererOneLineSaysSo) {
  Utils::Screenshot();
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0], "Screenshot: this host has no renderer; no picture taken");
  EXPECT_FALSE(std::filesystem::exists(Shot("Mining.png")));
}

TEST_F(ScreenshotTest, RendersOnWhiteAndWritesTheScenesPngMakingTheFolder) {
  // Starts as a colour other than white, so the check below fails if the renderer is not called.
  Color asked(0);
  ScreenCapture::SetRenderer([&](const Color& background) -> std::optional<Bitmap> {
    asked = background;
    return picture;
  });
  Utils::Screenshot();
  EXPECT_EQ(asked, Color(1, 1, 1, 1));
  std::string error;
  auto back = PngFile::Read(Shot("Mining.png"), error);
  ASSERT_TRUE(back) << error;
  // Tolerance 0 means that not one pixel may change on the way through the PNG file.
  EXPECT_TRUE(Utils::CompareTexture2D(*back, picture, 0));
  EXPECT_TRUE(log->Contains("Screenshot: wrote ")) << "the line names the file";
}

TEST_F(ScreenshotTest, SceneNameThatCouldLeaveTheFolderWritesNothing) {
  ScreenCapture::SetRenderer([&](const Color&) -> std::optional<Bitmap> { return picture; });
  engine->scene().SetName("../../outside");
  Utils::Screenshot();
  EXPECT_TRUE(log->Contains("cannot name a file"));
  // From Textures/ScreenShots, two steps up lead to dir itself, so this is where the name would
  // land. The next check covers one folder higher.
  EXPECT_FALSE(std::filesystem::exists(dir / "outside.png"));
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "outside.png"));
}

TEST_F(ScreenshotTest, RendererFailureIsLogged) {
  ScreenCapture::SetRenderer([](const Color&) -> std::optional<Bitmap> { return std::nullopt; });
  Utils::Screenshot();
  EXPECT_TRUE(log->Contains("Screenshot: the renderer gave no picture"));
}

TEST_F(ScreenshotTest, ZoomShotIsTakenFromFurtherAlongTheViewAndTheCameraReturns) {
  Transform& cam = Camera::main()->transform();
  cam.SetPosition({1, 2, 3});
  cam.SetRotation(Rotation::Euler(0, 90, 0));  // looking along +x
  // Filled in while the picture is being taken, since the camera is back in its place once the
  // call returns.
  Vec3 seen(0);
  ScreenCapture::SetRenderer([&](const Color&) -> std::optional<Bitmap> {
    seen = Camera::main()->transform().position();
    return picture;
  });
  Utils::ScreenshotZoom(-4);
  // Looking along +x from x = 1, a zoom of -4 puts the camera at 1 - 4 = -3; y and z stay.
  EXPECT_NEAR(seen.x, -3, 1e-5f);
  EXPECT_NEAR(seen.y, 2, 1e-5f);
  EXPECT_NEAR(seen.z, 3, 1e-5f);
  EXPECT_EQ(cam.position(), Vec3(1, 2, 3));
  EXPECT_TRUE(std::filesystem::exists(Shot("Mining.png")));
}

// Three frames run: before the press, with the key down and after its release. Only the middle one
// may add a shot.
TEST_F(ScreenshotTest, KeyTakesOneShot) {
  int shots = 0;
  ScreenCapture::SetRenderer([&](const Color&) -> std::optional<Bitmap> {
    ++shots;
    return picture;
  });
  engine->scene().CreateObject("Keys").AddComponent<ScreenshotKey>();
  engine->Frame();
  EXPECT_EQ(shots, 0);
  engine->input().KeyDown("p");
  engine->Frame();
  engine->input().KeyUp("p");
  engine->Frame();
  EXPECT_EQ(shots, 1);
}
