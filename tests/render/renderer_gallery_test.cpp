// Draws one scene holding every kind of thing the renderer serves (a plate with a cut hole,
// a flashing piece, water, a saw trail, a see-through body, particles, a floating label and
// a UI panel with a pressed and a plain button) into a real window under Xvfb, writes it to
// renderer_gallery.png in the build folder and checks what landed where.
#include "gl_window.hpp"

#include "platform/fx/particle_system.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/light.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/joystick_drag.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/world_text.hpp"
#include "render/renderer.hpp"
#include "render/scene_renderer.hpp"
#include "render/transform_history.hpp"

#include <GLES3/gl3.h>

#include <cmath>

namespace {
// Short names for the window size the base fixture opens; Project and PixelAt both depend on them.
constexpr int kW = DrawingTest::kWidth, kH = DrawingTest::kHeight;

// A 10 x 10 plate of unit cells with the 2 x 2 cells around (-2, 0) left out.
std::shared_ptr<Mesh> HoledPlate() {
  auto m = std::make_shared<Mesh>("Plate");
  std::vector<Vec3> v;
  std::vector<int> t;
  for (int z = 0; z <= 10; ++z)
    for (int x = 0; x <= 10; ++x) v.push_back({x - 5.0f, 0, z - 5.0f});
  // Vertices lie in rows of 11, so a cell's corners are a and b on one row and c and d on the
  // next: cell (0, 0) uses 0, 1, 11 and 12.
  for (int z = 0; z < 10; ++z)
    for (int x = 0; x < 10; ++x) {
      // Cells x 2 and 3 span world x from -3 to -1, and cells z 4 and 5 span z from -1 to 1. The
      // test samples the hole at its middle, (-2, 0, 0).
      if ((x == 2 || x == 3) && (z == 4 || z == 5)) continue;
      int a = z * 11 + x, b = a + 1, c = a + 11, d = c + 1;
      // Both triangles keep one winding, with the cross product of their first two edges pointing
      // to +y, so the plate has a single upper side.
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  m->SetVertices(v);
  m->SetTriangles(t);
  // Normals and bounds are derived from the vertices and triangles, so both must be set first.
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// Gives an object the mesh and material it needs to be drawn and returns it, so that the caller
// can go on to place it.
GameObject& MeshObject(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
  GameObject& go = s.CreateObject(name);
  go.AddComponent<MeshFilter>().mesh = std::move(mesh);
  go.AddComponent<MeshRenderer>().sharedMaterial = std::move(mat);
  return go;
}

GameObject& UiElementAt(Scene& s, const char* name, Transform& parent, Vec2 anchor, Vec2 offset, Vec2 size) {
  GameObject& go = s.CreateObject(name);
  go.transform().SetParent(&parent, false);
  auto& r = go.AddComponent<UiRect>();
  r.SetAnchor(anchor);
  r.offset = offset;
  r.size = size;
  return go;
}

class RendererGallery : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the renderer is touched.
    if (IsSkipped() || HasFatalFailure()) return;
    // Straight into the window, without multisampling: the checks read single pixels.
    ASSERT_EQ(renderer.Init({kRegularFont, kBoldFont, 0}), "");
    // Init also returns an empty string when the fonts cannot be read, so the text has to be asked
    // for separately.
    ASSERT_TRUE(renderer.drawsText());
    Build();
  }

  // Marks a body as part of the floor, which receives shadows and does not cast them. The object
  // must already have its MeshRenderer, because the lookup is dereferenced at once.
  static void Slab(GameObject& go) {
    auto& r = *go.GetComponent<MeshRenderer>();
    r.drawRim = r.shadowSurface = true;
    r.castShadows = false;
  }

  // The test samples the picture at the world positions set here, so an object that is moved needs
  // its sample point moved too.
  void Build() {
    scene.MakeCurrent();
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.tag = "MainCamera";
    cam.AddComponent<Camera>().fieldOfView = 50;
    cam.transform().SetPosition({0, 11, -8});
    // From 11 units up, a view pitched down 55 degrees meets the floor 11 / tan 55 = 7.7 units
    // ahead, at z = -0.3, which keeps the plate in the middle of the picture.
    cam.transform().SetRotation(Rotation::Euler(55, 0, 0));
    scene.CreateObject("Sun").AddComponent<Light>();
    scene.Find("Sun")->transform().SetRotation(Rotation::Euler(55, -35, 0));

    GameObject& plate = MeshObject(scene, "Plane", HoledPlate(), Material::Make("Floor", {0.97f, 0.94f, 0.86f, 1}));
    Slab(plate);
    auto water = Material::Make("Water", {0.16f, 0.56f, 0.82f, 1}, Material::Shading::Water);
    // The line from the camera through the middle of the hole reaches this depth near x = -2.5, z
    // = 1.8, so water is what shows there.
    MeshObject(scene, "Water", Primitives::Plate(200, 20), water).transform().SetPosition({0, -2.5f, 0});

    // The loose piece of a cut, flashing red.
    auto pieceMat = Material::Make("Piece", {0.97f, 0.94f, 0.86f, 1});
    // The base colour is the floor's, whose red and green differ by only 0.03, about 8 of 255. The
    // difference of 60 that the test asks for can therefore come only from the emission.
    pieceMat->emission = {1, 0, 0, 0.9f};
    GameObject& piece = MeshObject(scene, "PlaneObject", Primitives::Plate(2, 2), pieceMat);
    Slab(piece);
    piece.transform().SetPosition({-3, 0.3f, -3});  // lifted by its shake

    GameObject& line = scene.CreateObject("LineVisual");
    auto& lr = line.AddComponent<LineRenderer>();
    lr.sharedMaterial = Material::Make("Black", {0.06f, 0.06f, 0.08f, 1}, Material::Shading::Unlit);
    lr.width = 0.15f;
    lr.loop = true;
    // Points stand 15 degrees apart and the loop flag joins the last to the first, so the first is
    // not repeated. Point 12, at 180 degrees, lies at x = 2.5 - 1.6 = 0.9, exactly where the test
    // samples the trail.
    for (int i = 0; i < 24; ++i) {
      float a = 6.2831853f * i / 24;
      lr.Append({2.5f + 1.6f * std::cos(a), 0.05f, 2.5f + 1.6f * std::sin(a)});
    }

    MeshObject(scene, "Ghost", Primitives::Sphere(0.8f, 16, 10), Material::Make("Glass", {0.3f, 0.5f, 1, 0.45f}))
        .transform()
        .SetPosition({2.5f, 1, -2});
    // Magenta has no green, so if this box were drawn its red would stand far above its green, and
    // the test allows a gap of less than 25.
    MeshObject(scene, "Invisible", Primitives::Box({1, 1, 1}), Material::Make("None", {1, 0, 1, 0}))
        .transform()
        .SetPosition({0, 0.5f, -3});

    GameObject& fx = scene.CreateObject("Sparkle");
    fx.transform().SetPosition({-2.5f, 0.3f, 3});
    auto& ps = fx.AddComponent<ParticleSystem>();
    ps.size = 0.35f;
    ps.speed = 1.2f;
    ps.startColor = {1, 0.85f, 0.3f, 1};
    // Outlasts the two seconds of steps the test records before it draws.
    ps.lifetime = 5;

    GameObject& label = scene.CreateObject("CountDown");
    label.transform().SetPosition({0, 2.5f, 2});
    auto& wt = label.AddComponent<WorldText>();
    wt.text = "3";
    wt.size = 1.2f;

    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = UiElementAt(scene, "Panel", canvas.transform(), {0.5f, 1}, {0, -150}, {440, 220});
    panel.AddComponent<Panel>().color = {0.08f, 0.1f, 0.18f, 0.85f};
    auto& title = UiElementAt(scene, "Title", panel.transform(), {0.5f, 0}, {0, 40}, {400, 60}).AddComponent<Text>();
    title.text = "Gallery";
    title.fontSize = 44;
    title.bold = true;
    // The two buttons share colour, size and shape, so a difference in brightness beside their
    // icons comes from the pressed flag. Centres 210 apart with a width of 190 leave a gap of 20.
    for (int i = 0; i < 2; ++i) {
      GameObject& b = UiElementAt(scene, i == 0 ? "Pressed" : "Plain", panel.transform(), {0.5f, 0},
                                  {i == 0 ? -105.0f : 105.0f, 150}, {190, 70});
      auto& img = b.AddComponent<Image>();
      img.color = {0.27f, 0.75f, 0.42f, 1};
      img.cornerRadius = 35;
      b.AddComponent<Button>().pressed = i == 0;
      UiElementAt(scene, "Icon", b.transform(), {0, 0.5f}, {40, 0}, {44, 44}).AddComponent<Image>().icon =
          i == 0 ? Image::Icon::Restart : Image::Icon::Next;
    }
    // Emitting comes last, when the size, speed, colour and lifetime of the particles are already
    // set.
    for (GameObject* go : scene.objects())
      if (auto* r = go->GetComponent<ParticleSystem>()) r->Emit(40);
  }

  // Pixel (top-left origin) where a world point is drawn.
  static Vec2 Project(const RenderView& v, Vec3 world) {
    // Dividing by w gives coordinates from -1 to 1, and y is flipped because picture rows count
    // from the top: y = 1 becomes row 0. The point must lie in front of the camera.
    glm::vec4 c = v.viewProjection * glm::vec4(world, 1);
    return {(c.x / c.w + 1) * 0.5f * kW, (1 - c.y / c.w) * 0.5f * kH};
  }
  static glm::vec3 PixelAt(const Pixels& px, Vec2 p) {
    // Fractions are cut off to reach a whole pixel, at four bytes each in rows of kW. The point
    // must lie inside the picture.
    const unsigned char* c = &px.rgba[(static_cast<std::size_t>(p.y) * kW + static_cast<std::size_t>(p.x)) * 4];
    return {c[0], c[1], c[2]};
  }

  Renderer renderer;
  Scene scene;
};

TEST_F(RendererGallery, EveryKindOfSceneContentLandsWhereItBelongs) {
  // Two seconds of steps of a still scene, so the water has moved.
  for (int i = 0; i < 60; ++i) renderer.RecordStep(scene, 1.0f / 30);
  std::vector<UiElement> ui;
  // The collected elements serve twice: Draw paints them, and the last check finds the buttons by
  // their rectangles.
  UiLayout::Collect(scene, {kW, kH}, ui);
  JoystickDrag drag;
  drag.Begin({420, 800}, 90);
  drag.Move({470, 760});
  renderer.Draw(scene, {{kW, kH}, 1, &ui, &drag, false});
  // Asked before the read-back, so that an error here belongs to the drawing.
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  std::string err;
  Pixels px;
  ASSERT_TRUE(renderer.ReadPixels(px, err)) << err;
  // PixelAt steps through rows of kW pixels, so the size has to be right before anything is
  // sampled.
  ASSERT_EQ(px.width, kW);
  ASSERT_EQ(px.height, kH);
  // Written before the colour checks, so that a failing check still leaves a picture to look at.
  ASSERT_TRUE(Screenshot::WritePng(px, POGOSAW_GALLERY_PNG, err)) << err;

  // Where the renderer placed the camera, to find what it drew.
  TransformHistory history;
  // Nothing in the scene moves, so one fresh record gives the same camera as the renderer's sixty
  // steps.
  SceneRenderer::RecordTransforms(scene, history);
  RenderView view = SceneRenderer::MakeView(scene, history, 1, {kW, kH});
  glm::vec3 floor = PixelAt(px, Project(view, {1, 0, 0}));
  glm::vec3 hole = PixelAt(px, Project(view, {-2, 0, 0}));
  glm::vec3 piece = PixelAt(px, Project(view, {-3, 0.3f, -2.8f}));
  glm::vec3 trail = PixelAt(px, Project(view, {2.5f - 1.6f, 0.05f, 2.5f}));
  glm::vec3 ghost = PixelAt(px, Project(view, {2.5f, 1, -2}));
  EXPECT_GT(floor.r, 170) << "the plate is light";
  // The plate has more red than blue (0.97 to 0.86) and the water far more blue than red (0.82 to
  // 0.16), so the comparison tells them apart whatever the light does to their brightness.
  EXPECT_GT(hole.b, hole.r + 40) << "the hole shows the water below, not the plate";
  EXPECT_GT(piece.r, piece.g + 60) << "the flashing piece glows red";
  EXPECT_LT(trail.r, 70) << "the saw trail is a dark ribbon on the plate";
  EXPECT_GT(ghost.b, ghost.r + 30) << "the see-through body tints the floor blue";
  EXPECT_GT(ghost.r, 60) << "the floor shows through the see-through body";

  glm::vec3 invisible = PixelAt(px, Project(view, {0, 0.5f, -3}));
  EXPECT_LT(std::abs(invisible.g - invisible.r), 25) << "a fully transparent body is not drawn";

  // The pressed button is drawn darker than the plain one beside it.
  Rect pressed, plain;
  for (const UiElement& e : ui) {
    if (e.object->name == "Pressed") pressed = e.rect;
    if (e.object->name == "Plain") plain = e.rect;
  }
  // Thirty to the right of the centre keeps clear of the icon, which is anchored to the button's
  // left edge.
  glm::vec3 p = PixelAt(px, pressed.center() + Vec2(30, 0)), q = PixelAt(px, plain.center() + Vec2(30, 0));
  EXPECT_LT(p.g + 15, q.g);
}
}  // namespace
