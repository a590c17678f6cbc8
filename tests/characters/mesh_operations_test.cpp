/*
 * Checks the character's static mesh helpers, which need no character or match: flattening points
 * to the floor plane, refreshing normals and tangents through an object's hierarchy, and labelling
 * points for debugging.
 */
#include "characters/control_move.hpp"

#include "platform/engine/engine.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/ui/world_text.hpp"

#include <gtest/gtest.h>

TEST(ControlMoveVertices2D, TwinOfTheFloorPlaneView) {
  // The height is dropped whatever its value: (3, 9, -4) becomes (3, -4), made of x and z.
  EXPECT_EQ(ControlMove::Vertices2D({{1, 0.05f, 2}, {3, 9, -4}}), (std::vector<Vec2>{{1, 2}, {3, -4}}));
}

TEST(ControlMoveUpdateMesh, RefreshesNormalsAndTangentsBelowTheObjectButNotInactiveOnes) {
  Engine engine;
  Scene& scene = engine.scene();
  // Builds a triangle with no normals or tangents. Its edges run along +z and then +x from the
  // origin, and their cross product is (0, 1, 0), the normal expected below.
  auto stale = [] {
    auto m = std::make_shared<Mesh>();
    m->SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}});
    m->SetTriangles({0, 1, 2});
    return m;
  };
  GameObject& root = scene.CreateObject("Root");
  auto rootMesh = stale();
  root.AddComponent<MeshFilter>().mesh = rootMesh;
  GameObject& child = scene.CreateObject("Child");
  child.transform().SetParent(&root.transform());
  auto childMesh = stale();
  child.AddComponent<MeshFilter>().mesh = childMesh;
  GameObject& off = scene.CreateObject("Off");
  off.transform().SetParent(&root.transform());
  auto offMesh = stale();
  off.AddComponent<MeshFilter>().mesh = offMesh;
  // Its mesh has the same missing normals as the others, so their absence afterwards shows that
  // the object was skipped.
  off.SetActive(false);
  root.AddComponent<MeshFilter>();  // a filter without a mesh is passed over

  ControlMove::UpdateMesh(root);
  for (const auto& m : {rootMesh, childMesh}) {
    ASSERT_EQ(m->normals().size(), 3u);
    EXPECT_EQ(m->normals()[0], Vec3(0, 1, 0));
    EXPECT_EQ(m->tangents().size(), 3u);
  }
  EXPECT_TRUE(offMesh->normals().empty());
  EXPECT_EQ(child.GetComponent<MeshFilter>()->mesh, childMesh) << "the same mesh handed back";
}

TEST(ControlMoveDebugSurface, LabelsEachPointWithItsIndex) {
  Engine engine;
  Scene& scene = engine.scene();
  GameObject& tmpl = scene.CreateTemplate("Txt");
  // The tilt gives the rotation check something to find: a label left unrotated would be 90
  // degrees off the template.
  tmpl.transform().SetRotation(Rotation::Euler(90, 0, 0));
  tmpl.AddComponent<WorldText>();
  GameObject& root = ControlMove::DebugSurface({{1, 0.05f, 1}, {2, 0.05f, 3}, {0, 0.05f, 4}}, tmpl);
  EXPECT_EQ(root.name, "DebugSurface");
  ASSERT_EQ(root.transform().childCount(), 3);
  // Child order has to follow point order, since each text is compared with the child's own index.
  for (int i = 0; i < 3; ++i) {
    GameObject& label = root.transform().GetChild(i)->gameObject();
    EXPECT_EQ(label.GetComponent<WorldText>()->text, std::to_string(i));
    EXPECT_LT(Rotation::Angle(label.transform().rotation(), tmpl.transform().rotation()), 1e-3f);
  }
  EXPECT_EQ(root.transform().GetChild(1)->position(), Vec3(2, 0.05f, 3));
}
