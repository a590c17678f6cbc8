// The four power-ups side by side on the level-1 plate of the real arena, drawn into a window
// under Xvfb: each coin shows its own colour where it stands, and the picture is written to
// prop_looks.png in the build folder (the temporary folder outside CTest).
// GCC 12 at -O3 misreads the string building inlined from the X server helper as an
// overlapping copy (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include "desktop_run.hpp"
#pragma GCC diagnostic pop

#include "characters/control_move.hpp"
#include "characters/prop.hpp"
#include "characters/prop_generator.hpp"
#include "content/arena.hpp"
#include "hosts/desktop/font_atlas.hpp"
#include "hosts/desktop/render_target.hpp"
#include "hosts/desktop/scene_renderer.hpp"
#include "hosts/desktop/screenshot.hpp"
#include "hosts/desktop/transform_history.hpp"
#include "hosts/desktop/ui_renderer.hpp"
#include "hosts/desktop/window.hpp"
#include "match/manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/joystick_drag.hpp"

#include <GLES3/gl3.h>
#include <dlfcn.h>

namespace {
constexpr int kW = 540, kH = 960;

class PropLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x.display.empty()) GTEST_SKIP() << "no X server to draw in: " << x.why;
    setenv("DISPLAY", x.display.c_str(), 1);
    for (const char* m : kDriverModules) dlopen(m, RTLD_NOW | RTLD_NODELETE);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::string err;
    ASSERT_TRUE(window.Open("props", kW, kH, false, err)) << err;
    ASSERT_TRUE(font.Load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", err))
        << err;
    ASSERT_TRUE(sceneRenderer.Init(err)) << err;
    ASSERT_TRUE(uiRenderer.Init(font, err)) << err;
  }
  void TearDown() override {
    if (!x.display.empty()) SDL_Quit();
  }
  Vec2 Project(const RenderView& v, Vec3 world) const {
    glm::vec4 c = v.viewProjection * glm::vec4(world, 1);
    return {(c.x / c.w + 1) * 0.5f * kW, (1 - c.y / c.w) * 0.5f * kH};
  }
  glm::vec3 PixelAt(const std::vector<unsigned char>& px, Vec2 p) const {
    int x = static_cast<int>(p.x), y = kH - 1 - static_cast<int>(p.y);
    const unsigned char* c = &px[(static_cast<std::size_t>(y) * kW + x) * 4];
    return {c[0], c[1], c[2]};
  }

  XServer x;
  Window window;
  FontAtlas font;
  SceneRenderer sceneRenderer;
  UiRenderer uiRenderer;
};
}  // namespace

TEST_F(PropLooks, TheFourPowerUpsStandOnTheFloorEachInItsOwnColour) {
  Engine engine;
  engine.store().SetInt("Level", 1);
  engine.scene().Build(Content::BuildArena);
  TransformHistory history;
  int frames = 0;
  // Frames as the desktop game steps them, its record of placements kept up to date.
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i, ++frames) {
      engine.Frame();
      SceneRenderer::RecordTransforms(engine.scene(), history);
    }
  };
  step(1);
  Manager& m = *engine.scene().FindObjectOfType<Manager>();
  // The riders wait out of the picture; the player's camera looks at the props.
  for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>()) {
    c->enableMove = false;
    c->stayMax = 1 << 30;
    if (c->useNPC) c->transform().SetPosition({-12, 0.26f, 12});
  }
  m.player->transform().SetPosition({0, 0.26f, -3});
  auto& generator = *m.plane->GetComponent<PropGenerator>();
  generator.tRemain = 1e9f;
  const Vec3 spots[4] = {{-1.6f, 1.5f, 1.4f}, {1.6f, 1.5f, 1.4f}, {-1.6f, 1.5f, -1.2f}, {1.6f, 1.5f, -1.2f}};
  std::vector<Prop*> props;
  for (int i = 0; i < 4; ++i)
    props.push_back(engine.scene()
                        .Instantiate(*generator.propPrefabs[static_cast<std::size_t>(i)], spots[i], Rotation::identity)
                        .GetComponent<Prop>());
  // Nearly half a turn into their idle spin: faces toward the camera, a little turned.
  step(28);

  RenderTarget target;
  target.Resize(kW, kH, 4);
  RenderView view = SceneRenderer::MakeView(engine.scene(), history, 1, {kW, kH});
  std::vector<UiElement> ui;
  UiLayout::Collect(engine.scene(), {kW, kH}, ui);
  float dt = engine.clock().fixedStep();
  JoystickDrag drag;
  // Drawn twice, as a running game draws frame after frame: the first frame's blob shadows
  // come out opaque, since the scene pass finds blending as the UI pass of the frame before
  // left it (a matter for the renderer).
  for (int pass = 0; pass < 2; ++pass) {
    target.Bind();
    sceneRenderer.Draw(engine.scene(), view, history, 1, static_cast<float>(frames - 1) * dt, dt);
    uiRenderer.Draw(engine.scene(), ui, view, history, 1, drag, nullptr);
    target.Resolve();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  std::string err;
  const char* bin = std::getenv("POGOSAW_BINARY_DIR");
  std::string out =
      (bin ? std::filesystem::path(bin) : std::filesystem::temp_directory_path()).string() + "/prop_looks.png";
  ASSERT_TRUE(Screenshot::Write(out, kW, kH, err)) << err;
  std::vector<unsigned char> px(static_cast<std::size_t>(kW) * kH * 4);
  glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());

  // On each coin's face beside its emblem.
  auto coin = [&](int i) {
    Vec3 centre = props[static_cast<std::size_t>(i)]->transform().position();
    return PixelAt(px, Project(view, centre + Vec3(0.5f, 0, 0)));
  };
  glm::vec3 speed = coin(0), pogo = coin(1), look = coin(2), web = coin(3);
  EXPECT_GT(speed.r, speed.b + 80) << "speed: an orange coin";
  EXPECT_GT(speed.g, speed.b + 30);
  EXPECT_GT(pogo.r, pogo.g + 80) << "pogo: a red coin";
  EXPECT_GT(look.b, look.r + 60) << "view: a blue coin";
  EXPECT_GT(web.b, web.g + 40) << "web: a violet coin";
  EXPECT_GT(web.r, web.g + 20);
}
