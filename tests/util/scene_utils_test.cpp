/*
 * Builds small scenes in a fresh engine and checks what the scene helpers report about them: name
 * paths, debug markers, world boxes and the screen rectangle of an object. The fixture supplies
 * box-shaped objects whose edges are easy to work out by hand, so each expected box follows from
 * sizes and positions in the test.
 */
#include "util/scene_utils.hpp"

#include "platform/engine/engine.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"

#include <gtest/gtest.h>

namespace {
class SceneUtilsTest : public ::testing::Test {
 protected:
  // The position is set after the parent, and it is a world position: a child placed at {3, -4, 0}
  // ends up there wherever its parent stands.
  GameObject& Drawn(const char* name, const Vec3& size, const Vec3& position, Transform* parent = nullptr) {
    GameObject& go = scene.CreateObject(name);
    if (parent) go.transform().SetParent(parent, false);
    go.transform().SetPosition(position);
    go.AddComponent<MeshFilter>().mesh = Primitives::Box(size);
    go.AddComponent<MeshRenderer>();
    return go;
  }
  Engine engine;
  // Bound to the engine's own scene, so engine has to be declared before it.
  Scene& scene = engine.scene();
};

void ExpectBox(const Bounds& b, const Vec3& lo, const Vec3& hi) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(b.min()[i], lo[i], 1e-5f) << "axis " << i;
    EXPECT_NEAR(b.max()[i], hi[i], 1e-5f) << "axis " << i;
  }
}
}  // namespace

TEST_F(SceneUtilsTest, FullPathJoinsTheNamesFromTheRoot) {
  GameObject& a = scene.CreateObject("Canvas");
  GameObject& b = scene.CreateObject("Panel");
  GameObject& c = scene.CreateObject("Button");
  b.transform().SetParent(&a.transform());
  c.transform().SetParent(&b.transform());
  EXPECT_EQ(Utils::FullPath(c.transform()), "Canvas/Panel/Button");
  EXPECT_EQ(Utils::FullPath(a.transform()), "Canvas");
}

TEST_F(SceneUtilsTest, DebugObjectsPutsATenthScaleCubeAtEachPoint) {
  GameObject& root = Utils::DebugObjects({{1, 2, 3}, {-4, 0, 0.5f}});
  EXPECT_EQ(root.name, "Debug");
  ASSERT_EQ(root.transform().childCount(), 2);
  EXPECT_EQ(root.transform().GetChild(0)->position(), Vec3(1, 2, 3));
  EXPECT_EQ(root.transform().GetChild(1)->position(), Vec3(-4, 0, 0.5f));
  EXPECT_EQ(root.transform().GetChild(1)->localScale(), Vec3(0.1f));
  EXPECT_NE(root.transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>(), nullptr);
}

TEST_F(SceneUtilsTest, ChildrenBoundsLeaveTheParentsOwnMeshOut) {
  GameObject& cart = Drawn("Cart", Vec3(10), {0, 0, 0});
  EXPECT_EQ(Utils::GetChildrenBounds(cart).size(), Vec3(0)) << "no children: the zero box";
  EXPECT_EQ(Utils::GetChildrenBounds(cart).center, Vec3(0));
  Drawn("Left", Vec3(1), {-2, 0, 0}, &cart.transform());
  GameObject& right = Drawn("Right", Vec3(1, 2, 1), {3, 0, 0}, &cart.transform());
  Drawn("Below", Vec3(1), {3, -4, 0}, &right.transform());
  // Left reaches down to x = -2.5, Right reaches up to x = 3.5 and y = 1, and Below, a grandchild,
  // takes y down to -4.5. The cart's own box of 10 would have given -5 to 5.
  ExpectBox(Utils::GetChildrenBounds(cart), {-2.5f, -4.5f, -0.5f}, {3.5f, 1, 0.5f});
  ExpectBox(Utils::GetSelfBounds(cart), Vec3(-5), Vec3(5));
}

TEST_F(SceneUtilsTest, ChildrenBoundsStartAtTheFirstChildsPosition) {
  GameObject& parent = scene.CreateObject("Parent");
  GameObject& empty = scene.CreateObject("Empty");
  empty.transform().SetParent(&parent.transform());
  empty.transform().SetPosition({5, 5, 5});
  Drawn("Box", Vec3(1), {0, 0, 0}, &parent.transform());
  // The box starts as a point at (5, 5, 5), where the first child stands without a mesh, and grows
  // to take in the unit cube. Without that start the upper corner would be 0.5.
  ExpectBox(Utils::GetChildrenBounds(parent), Vec3(-0.5f), Vec3(5));
  ExpectBox(Utils::GetSelfBounds(empty), Vec3(5), Vec3(5));  // draws nothing: an empty box at its position
}

TEST_F(SceneUtilsTest, ScreenBoxSpansTheProjectedCorners) {
  GameObject& camGo = scene.CreateObject("Main Camera");
  camGo.tag = "MainCamera";
  camGo.transform().SetPosition({0, 0, -10});
  camGo.AddComponent<Camera>().fieldOfView = 90;
  engine.input().SetScreenSize({100, 100});
  GameObject& box = Drawn("Box", Vec3(2), {0, 0, 0});
  // With a 90-degree view the near face (9 units away) spans 1/9 of the half screen.
  Vec4 s = Utils::GetScreenBox(box);
  // The tangent of 45 degrees is 1, so 9 units away the half view is 9 wide and the face's half
  // size of 1 covers 50 / 9, about 5.56 pixels: 44.44 to 55.56. The far face, 11 units away,
  // covers only 50 / 11 and stays inside.
  const float half = 50.0f / 9.0f;
  EXPECT_NEAR(s.x, 50 - half, 1e-3f);
  EXPECT_NEAR(s.y, 50 - half, 1e-3f);
  EXPECT_NEAR(s.z, 50 + half, 1e-3f);
  EXPECT_NEAR(s.w, 50 + half, 1e-3f);
  EXPECT_EQ(Utils::GetScreenBox(scene.CreateObject("Nothing")), Vec4(0)) << "draws nothing";
}
