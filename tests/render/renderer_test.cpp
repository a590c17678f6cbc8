/*
 * Draws small scenes through the renderer into a real GL window and judges the pixels read back,
 * by brightness, by counts of matching colours or byte by byte. The fixture opens the window, puts
 * a camera with a light backdrop in the scene and records one step; each test then calls Init with
 * its own fonts and sample count, and may add objects before it draws. DrawAndRead takes a frame
 * from Draw to ReadPixels, so that a test can compare two frames that differ in one setting. Init
 * comes before the first draw, and a frame must be drawn before there is anything to read.
 */
#include "render/renderer.hpp"

#include "gl_window.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/joystick_drag.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/ui_rect.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {
// Brightness on the 0 to 255 scale, weighted by how bright each primary looks and ignoring alpha:
// a white pixel counts 255, a pure green one 0.7152 * 255, about 182. An empty image gives 0,
// because the divisor is at least 1.
double MeanLuminance(const Pixels& p) {
  double sum = 0;
  for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
    sum += 0.2126 * p.rgba[i] + 0.7152 * p.rgba[i + 1] + 0.0722 * p.rgba[i + 2];
  return sum / std::max<std::size_t>(p.rgba.size() / 4, 1);
}

// The scene and renderer are members of the derived class, so they are destroyed before the base's
// window and its GL context go away.
class RendererTest : public DrawingTest {
 protected:
  // A skip or fatal failure in the base leaves only the base's SetUp, so it has to be asked about
  // here before going on.
  void SetUp() override {
    DrawingTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    scene.MakeCurrent();
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().backgroundColor = {0.9f, 0.9f, 0.9f, 1};
    renderer.RecordStep(scene, 1.0f / 30);
  }
  // Reading is checked with EXPECT because ASSERT cannot be used in a function that returns a
  // value; after a failed read the test goes on with whatever `p` holds.
  Pixels DrawAndRead(const RenderFrame& frame) {
    renderer.Draw(scene, frame);
    Pixels p;
    std::string err;
    EXPECT_TRUE(renderer.ReadPixels(p, err)) << err;
    return p;
  }

  Scene scene;
  Renderer renderer;
};

TEST_F(RendererTest, UnreadableFontsLeaveTextOutButTheRendererReady) {
  // Missing fonts are no error for Init, which still returns the empty string; drawsText() is what
  // tells the caller.
  EXPECT_EQ(renderer.Init({"/no/such/font.ttf", "/no/such/bold.ttf", 0}), "");
  EXPECT_FALSE(renderer.drawsText());
  Pixels p = DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, false});
  EXPECT_EQ(p.width, kWidth);
  EXPECT_EQ(p.height, kHeight);
}

TEST_F(RendererTest, NothingToReadBeforeTheFirstFrame) {
  ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 0}), "");
  Pixels p;
  std::string err;
  EXPECT_FALSE(renderer.ReadPixels(p, err));
  EXPECT_NE(err.find("nothing to capture"), std::string::npos) << err;
}

TEST_F(RendererTest, ThePausedFrameIsDimmerAndSaysSo) {
  ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 0}), "");
  Pixels running = DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, false});
  Pixels paused = DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, true});
  // The pause must take more than 40 of the 255 brightness levels off the mean, light lettering
  // included.
  EXPECT_LT(MeanLuminance(paused) + 40, MeanLuminance(running));
  // The word in the middle is drawn light over the dimmed frame.
  int light = 0;
  // Rows 450 to 509 of 960, the band around the middle; red alone is tested, as the first of each
  // pixel's four bytes.
  for (int y = kHeight / 2 - 30; y < kHeight / 2 + 30; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (paused.rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4] > 240) ++light;
  EXPECT_GT(light, 200);
}

// Pixels of `p` in rows [y0, y1) that `test` picks.
template <class Test>
int Count(const Pixels& p, int y0, int y1, Test test) {
  int n = 0;
  // Rows outside the image are cut off, so a band may reach past either edge.
  for (int y = std::max(y0, 0); y < std::min(y1, p.height); ++y)
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* c = &p.rgba[(static_cast<std::size_t>(y) * p.width + x) * 4];
      n += test(c[0], c[1], c[2]);
    }
  return n;
}

// The start screen's card sits below the middle of an upright screen, dark, with "Tap to
// play" in yellow on it; the frame above it stays the arena's, only a little dimmer.
TEST_F(RendererTest, TheStartScreenShowsItsCardBelowTheMiddle) {
  ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 0}), "");
  Pixels plain = DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, false});
  RenderFrame start{{kWidth, kHeight}, 1, nullptr, nullptr, false};
  // Setting a level is what brings up the start card; `plain` leaves the field at its default.
  start.startLevel = 7;
  Pixels held = DrawAndRead(start);
  auto dark = [](int r, int g, int b) { return r < 90 && g < 90 && b < 110; };
  auto yellow = [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; };
  EXPECT_EQ(Count(held, 0, kHeight / 2, dark), 0) << "nothing of the card above the middle";
  // More than 108000 of the lower half's 259200 pixels, so stray dark text could not pass for the
  // card.
  EXPECT_GT(Count(held, kHeight / 2, kHeight, dark), kWidth * 200) << "the card below it";
  EXPECT_GT(Count(held, kHeight / 2, kHeight, yellow), 500) << "\"Tap to play\"";
  // Without the card no pixel counts as dark, so the dark ones above belong to the start screen.
  EXPECT_EQ(Count(plain, 0, kHeight, dark), 0);
  EXPECT_LT(MeanLuminance(held), MeanLuminance(plain));
  // While a paused frame is asked for too, the start screen is what shows.
  start.paused = true;
  EXPECT_GT(Count(DrawAndRead(start), kHeight / 2, kHeight, yellow), 500);
}

// The floating joystick's ring shows under the finger, but not while a panel is open.
TEST_F(RendererTest, TheJoystickRingHidesWhileAPanelIsOpen) {
  ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 0}), "");
  GameObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  GameObject& panel = scene.CreateObject("Panel");
  panel.transform().SetParent(&canvas.transform(), false);
  auto& rect = panel.AddComponent<UiRect>();
  rect.SetAnchor({0.5f, 0});
  rect.pivot = {0.5f, 0};
  rect.size = {300, 200};
  panel.AddComponent<Panel>().color = {0.1f, 0.1f, 0.2f, 1};
  JoystickDrag drag;
  drag.Begin({270, 700}, 90);
  drag.Move({300, 680});
  std::vector<UiElement> ui;
  // Pixels that differ between two frames.
  auto changed = [](const Pixels& a, const Pixels& b) {
    // Counts a pixel once however many of its colours differ; alpha is left out.
    int n = 0;
    for (std::size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
      n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
    return n;
  };
  for (bool open : {false, true}) {
    SCOPED_TRACE(open ? "a panel open" : "no panel");
    panel.SetActive(open);
    // Collected again after SetActive, since the frame draws from this list and must see the
    // panel's new state.
    UiLayout::Collect(scene, {kWidth, kHeight}, ui);
    // Both frames hold the same UI, so the panel cancels out and only the joystick can make a
    // difference.
    const Pixels without = DrawAndRead({{kWidth, kHeight}, 1, &ui, nullptr, false});
    const Pixels with = DrawAndRead({{kWidth, kHeight}, 1, &ui, &drag, false});
    if (open)
      EXPECT_EQ(changed(without, with), 0) << "no ring under a panel";
    else
      EXPECT_GT(changed(without, with), 5000) << "the ring and knob are drawn";
  }
}

TEST_F(RendererTest, MultisampledFrameIsShownInTheWindowAtItsSize) {
  ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 4}), "");
  Pixels p = DrawAndRead({{320, 480}, 1, nullptr, nullptr, false});
  // Asks for more than one sample, not exactly the four requested.
  EXPECT_GT(renderer.samples(), 1);
  EXPECT_EQ(p.width, 320);
  EXPECT_EQ(p.height, 480);
  EXPECT_GT(MeanLuminance(p), 150) << "the light backdrop should reach the window";
}

TEST_F(RendererTest, ScreenshotIntoAMissingFolderNamesTheFile) {
  ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 0}), "");
  // With a frame already drawn, the failure comes from the path and not from having nothing to
  // capture.
  DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, false});
  std::string bad = (std::filesystem::temp_directory_path() / "pogosaw-no-such-folder/shot.png").string();
  std::string err;
  EXPECT_FALSE(renderer.WriteScreenshot(bad, err));
  EXPECT_NE(err.find(bad), std::string::npos) << err;
}
TEST_F(RendererTest, TheFirstFrameDrawsLikeEveryLaterOne) {
  ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 0}), "");
  scene.Find("Main Camera")->transform().SetPosition({0, 8, -6});
  scene.Find("Main Camera")->transform().LookAt({0, 0, 0});
  // A plate that takes blob shadows and a ball above it that casts one.
  GameObject& plate = scene.CreateObject("Plate");
  auto plateMesh = std::make_shared<Mesh>("Plate");
  // The corners are ordered so that both triangles face up: (0, 0, 10) x (10, 0, 10) points along
  // +y.
  plateMesh->SetVertices({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}});
  plateMesh->SetTriangles({0, 1, 2, 0, 2, 3});
  plateMesh->RecalculateNormals();
  plateMesh->RecalculateBounds();
  plate.AddComponent<MeshFilter>().mesh = plateMesh;
  auto& plateRenderer = plate.AddComponent<MeshRenderer>();
  plateRenderer.sharedMaterial = Material::Make("Floor", {0.95f, 0.93f, 0.85f, 1});
  plateRenderer.shadowSurface = true;
  plateRenderer.castShadows = false;
  GameObject& ball = scene.CreateObject("Ball");
  ball.transform().SetPosition({0, 1.5f, 0});
  ball.AddComponent<MeshFilter>().mesh = Primitives::Sphere(0.6f, 12, 8);
  ball.AddComponent<MeshRenderer>().sharedMaterial = Material::Make("Ball", {0.2f, 0.4f, 0.9f, 1});
  // Recorded again because the camera has moved and two objects have joined since the fixture's
  // step.
  renderer.RecordStep(scene, 1.0f / 30);

  Pixels first = DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, false});
  DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, true});  // a frame with the UI pass in it
  Pixels later = DrawAndRead({{kWidth, kHeight}, 1, nullptr, nullptr, false});
  // Equal sizes are required before the loop indexes both images with one counter.
  ASSERT_EQ(first.rgba.size(), later.rgba.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < first.rgba.size(); ++i) differing += first.rgba[i] != later.rgba[i];
  EXPECT_EQ(differing, 0u) << "the first frame's shadows must blend like the others'";
}
}  // namespace
