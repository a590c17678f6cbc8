#include "render/view_fit.hpp"

#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {
TEST(ViewFit, PortraitAndWiderWindowsKeepTheCamerasFieldOfView) {
  EXPECT_FLOAT_EQ(ViewFit::FieldOfView(50, 540.0f / 960.0f), 50);
  EXPECT_FLOAT_EQ(ViewFit::FieldOfView(50, 16.0f / 9.0f), 50);
}

TEST(ViewFit, NarrowerWindowsWidenTheViewToKeepTheSameWidthInSight) {
  float fov = ViewFit::FieldOfView(50, 0.4f);
  EXPECT_GT(fov, 50);
  // The horizontal half-angle matches the 9:16 view's.
  float tanH916 = std::tan(glm::radians(25.0f)) * ViewFit::kDesignAspect;
  // For 9:16 the target is 0.466 * 0.5625 = 0.262; at aspect 0.4 the half-angle's tangent must
  // rise to 0.656, a view of about 66.5 degrees.
  EXPECT_NEAR(std::tan(glm::radians(fov) * 0.5f) * 0.4f, tanH916, 1e-5f);
  // An aspect of 0 leaves the angle as it was.
  EXPECT_FLOAT_EQ(ViewFit::FieldOfView(50, 0), 50);
}

TEST(ViewFit, CentreMapsToCentreAndPortraitWindowsMapProportionally) {
  Vec2 c = ViewFit::ToGameScreen({540, 960}, {1080, 1920}, 50);
  EXPECT_NEAR(c.x, 270, 1e-3f);
  EXPECT_NEAR(c.y, 480, 1e-3f);
  // Top-left of a 9:16 window is the game screen's top-left: y counts from the bottom.
  Vec2 tl = ViewFit::ToGameScreen({0, 0}, {1080, 1920}, 50);
  EXPECT_NEAR(tl.x, 0, 1e-3f);
  EXPECT_NEAR(tl.y, 960, 1e-3f);
}

// Whatever the window's shape (a strip one pixel high, a zero-sized window while it is
// minimised, sizes that are not numbers) and whatever angle a camera holds, the angle drawn
// with is a real one short of a half-turn, and so is the projection made from it.
TEST(ViewFit, FieldOfViewStaysFiniteAndAtMost170DegreesForAnyShape) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Vec2 windows[] = {{540, 960},  {390, 844},  {844, 390}, {9, 21},     {21, 9},    {1, 100000}, {100000, 1},
                          {1, 1e9f},   {1e9f, 1},   {0, 0},     {0, 960},    {540, 0},   {-5, 960},   {540, -5},
                          {inf, 960},  {540, inf},  {nan, 960}, {540, nan},  {1e-30f, 1}, {1, 1e-30f}};
  const float cameras[] = {50, 60, 1, 0, -10, 169, 170, 179, 200, inf, -inf, nan};
  for (Vec2 w : windows) {
    const float aspect = ViewFit::DrawAspect(w);
    EXPECT_TRUE(std::isfinite(aspect) && aspect > 0) << w.x << "x" << w.y;
    for (float camFov : cameras) {
      for (float a : {aspect, w.x / w.y}) {
        const float fov = ViewFit::FieldOfView(camFov, a);
        EXPECT_TRUE(std::isfinite(fov)) << w.x << "x" << w.y << " camera " << camFov;
        EXPECT_GT(fov, 0) << w.x << "x" << w.y << " camera " << camFov;
        EXPECT_LE(fov, 170) << w.x << "x" << w.y << " camera " << camFov;
      }
      const glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(ViewFit::FieldOfView(camFov, aspect)), aspect, 0.3f,
                                                   1000.0f);
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(proj[c][r])) << w.x << "x" << w.y << " camera " << camFov;
    }
  }
}

// From the tallest to the widest phone shape: in portrait the arena's width stays in sight
// (the horizontal angle of the 9:16 view), in landscape its depth (the camera's own vertical
// angle) with more floor at the sides.
TEST(ViewFit, PortraitKeepsTheWidthAndLandscapeKeepsTheDepth) {
  const float tanH916 = std::tan(glm::radians(25.0f)) * ViewFit::kDesignAspect;
  for (float aspect : {9.0f / 21, 9.0f / 19.5f, 390.0f / 844}) {
    const float fov = ViewFit::FieldOfView(50, aspect);
    EXPECT_NEAR(std::tan(glm::radians(fov) * 0.5f) * aspect, tanH916, 1e-5f) << aspect;
  }
  for (float aspect : {ViewFit::kDesignAspect, 1.0f, 844.0f / 390, 21.0f / 9})
    EXPECT_FLOAT_EQ(ViewFit::FieldOfView(50, aspect), 50) << aspect;
}

struct Window {
  Vec2 size;
};
std::string Name(const Window& w) { return fmt::format("{}x{}", w.size.x, w.size.y); }
void PrintTo(const Window& w, std::ostream* os) { *os << Name(w); }

class ViewFitRays : public ::testing::TestWithParam<Window> {};

// The camera's own ray through the mapped pixel is the ray the renderer draws through the
// window pixel, on windows of any shape.
TEST_P(ViewFitRays, MappedPixelsCastTheRayThatIsDrawn) {
  Scene scene;
  GameObject& go = scene.CreateObject("Main Camera");
  Camera& cam = go.AddComponent<Camera>();
  cam.fieldOfView = 50;
  go.transform().SetPosition({1, 15, -10});
  go.transform().SetRotation(Rotation::Euler(55, 10, 0));
  Vec2 window = GetParam().size;
  float aspect = window.x / window.y;
  // This projection puts the near plane at depth -1 and the far plane at 1, the two depths
  // unprojected below.
  glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(ViewFit::FieldOfView(50, aspect)), aspect, 0.3f, 1000.0f);
  glm::mat4 inv = glm::inverse(proj * cam.ViewMatrix());
  for (Vec2 pixel : {Vec2(0, 0), Vec2(window.x * 0.3f, window.y * 0.8f), window - Vec2(1), window * 0.5f}) {
    Vec2 ndc(pixel.x / window.x * 2 - 1, 1 - pixel.y / window.y * 2);
    glm::vec4 nearP = inv * glm::vec4(ndc, -1, 1), farP = inv * glm::vec4(ndc, 1, 1);
    // Each point is divided by its own w before subtracting, which gives the direction from near
    // to far.
    Vec3 drawn = glm::normalize(Vec3(farP) / farP.w - Vec3(nearP) / nearP.w);
    Ray r = cam.ScreenPointToRay(ViewFit::ToGameScreen(pixel, window, 50), ViewFit::kGameScreen);
    // Unit vectors have a dot product of 1 only when they point the same way; the rays' origins
    // are not compared.
    EXPECT_NEAR(glm::dot(r.direction, drawn), 1, 1e-5f) << pixel.x << "," << pixel.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ViewFitRays,
                         ::testing::Values(Window{{540, 960}}, Window{{1280, 720}}, Window{{400, 1000}},
                                           Window{{1000, 1000}}, Window{{390, 844}}, Window{{844, 390}},
                                           Window{{900, 2100}}, Window{{2100, 900}}),
                         [](const auto& info) { return Name(info.param); });
}  // namespace
