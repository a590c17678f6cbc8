// The four power-ups side by side on the level-1 plate of the real arena, drawn into a window
// under Xvfb: each coin shows its own colour where it stands, and the picture is written to
// prop_looks.png in the build folder.
#include "gl_window.hpp"

#include "characters/control_move.hpp"
#include "characters/prop.hpp"
#include "characters/prop_generator.hpp"
#include "content/arena.hpp"
#include "match/manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/ui/joystick_drag.hpp"
#include "render/renderer.hpp"
#include "render/scene_renderer.hpp"
#include "render/transform_history.hpp"

#include <GLES3/gl3.h>

namespace {
constexpr int kW = DrawingTest::kWidth, kH = DrawingTest::kHeight;

class PropLooks : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 4}), "");
  }
  static Vec2 Project(const RenderView& v, Vec3 world) {
    glm::vec4 c = v.viewProjection * glm::vec4(world, 1);
    return {(c.x / c.w + 1) * 0.5f * kW, (1 - c.y / c.w) * 0.5f * kH};
  }
  static glm::vec3 PixelAt(const Pixels& px, Vec2 p) {
    const unsigned char* c = &px.rgba[(static_cast<std::size_t>(p.y) * kW + static_cast<std::size_t>(p.x)) * 4];
    return {c[0], c[1], c[2]};
  }
  Renderer renderer;
};
}  // namespace

TEST_F(PropLooks, TheFourPowerUpsStandOnTheFloorEachInItsOwnColour) {
  Engine engine;
  engine.store().SetInt("Level", 1);
  engine.scene().Build(Content::BuildArena);
  const float dt = engine.clock().fixedStep();
  // Frames as the desktop game steps them, the renderer's record of placements kept up to date.
  auto step = [&](int n) {
    for (int i = 0; i < n; ++i) {
      engine.Frame();
      renderer.RecordStep(engine.scene(), dt);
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

  std::vector<UiElement> ui;
  UiLayout::Collect(engine.scene(), {kW, kH}, ui);
  JoystickDrag drag;
  renderer.Draw(engine.scene(), {{kW, kH}, 1, &ui, &drag, false});
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::string err;
  Pixels px;
  ASSERT_TRUE(renderer.ReadPixels(px, err)) << err;
  ASSERT_TRUE(Screenshot::WritePng(px, POGOSAW_PROPS_PNG, err)) << err;

  // Where the renderer placed the camera, to find what it drew.
  TransformHistory history;
  SceneRenderer::RecordTransforms(engine.scene(), history);
  RenderView view = SceneRenderer::MakeView(engine.scene(), history, 1, {kW, kH});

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
