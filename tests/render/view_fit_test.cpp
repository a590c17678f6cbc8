#include "render/view_fit.hpp"

#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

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
  EXPECT_NEAR(std::tan(glm::radians(fov) * 0.5f) * 0.4f, tanH916, 1e-5f);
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
  glm::mat4 proj = glm::perspectiveLH_NO(glm::radians(ViewFit::FieldOfView(50, aspect)), aspect, 0.3f, 1000.0f);
  glm::mat4 inv = glm::inverse(proj * cam.ViewMatrix());
  for (Vec2 pixel : {Vec2(0, 0), Vec2(window.x * 0.3f, window.y * 0.8f), window - Vec2(1), window * 0.5f}) {
    Vec2 ndc(pixel.x / window.x * 2 - 1, 1 - pixel.y / window.y * 2);
    glm::vec4 nearP = inv * glm::vec4(ndc, -1, 1), farP = inv * glm::vec4(ndc, 1, 1);
    Vec3 drawn = glm::normalize(Vec3(farP) / farP.w - Vec3(nearP) / nearP.w);
    Ray r = cam.ScreenPointToRay(ViewFit::ToGameScreen(pixel, window, 50), ViewFit::kGameScreen);
    EXPECT_NEAR(glm::dot(r.direction, drawn), 1, 1e-5f) << pixel.x << "," << pixel.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ViewFitRays,
                         ::testing::Values(Window{{540, 960}}, Window{{1280, 720}}, Window{{400, 1000}},
                                           Window{{1000, 1000}}),
                         [](const auto& info) { return Name(info.param); });
}  // namespace
