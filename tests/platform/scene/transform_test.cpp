/*
 * Checks that a transform's world values come from its local ones combined with its parent's, and
 * that the way back from world to local agrees. The fixture gives each test a fresh scene with two
 * unlinked objects; the tests place and link them, then compare readings within a small tolerance.
 */
#include "platform/scene/scene.hpp"

#include <gtest/gtest.h>

namespace {
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  Scene scene;
  // Declared after scene because members are built in declaration order, and the scene must exist
  // before it can create objects.
  GameObject& parent = scene.CreateObject("parent");
  GameObject& child = scene.CreateObject("child");
};
}  // namespace

TEST_F(TransformTest, WorldValuesComposeScaleRotationAndTranslation) {
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(Rotation::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  // Passing false leaves the child's local rotation and scale as they were, so it takes on the
  // parent's quarter turn and doubling.
  child.transform().SetParent(&parent.transform(), false);
  child.transform().SetLocalPosition({0, 0, 1});
  // (0, 0, 1) doubles to (0, 0, 2), the turn about y carries that to (2, 0, 0), and the parent's
  // position makes it (12, 0, 0).
  ExpectNear(child.transform().position(), {12, 0, 0});
  ExpectNear(child.transform().forward(), {1, 0, 0});
  ExpectNear(child.transform().lossyScale(), {2, 2, 2});
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().position()), {0, 0, 1});
  glm::vec4 viaMatrix = child.transform().localToWorldMatrix() * glm::vec4(0, 0, 0, 1);
  ExpectNear(Vec3(viaMatrix), {12, 0, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementByDefault) {
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetRotation(Rotation::Euler(0, 45, 0));
  child.transform().SetPosition({4, 0, 4});
  child.transform().SetParent(&parent.transform());
  ExpectNear(child.transform().position(), {4, 0, 4});
  child.transform().SetParent(nullptr);
  ExpectNear(child.transform().position(), {4, 0, 4});
  // Without a parent, local and world position are the same.
  ExpectNear(child.transform().localPosition(), {4, 0, 4});
}

TEST_F(TransformTest, SetWorldPositionUnderAParent) {
  parent.transform().SetLocalScale({3, 3, 3});
  parent.transform().SetPosition({1, 0, 0});
  child.transform().SetParent(&parent.transform());
  child.transform().SetPosition({4, 0, 0});
  // (4 - 1) / 3 = 1: the parent's offset comes off before its scale is divided out.
  ExpectNear(child.transform().localPosition(), {1, 0, 0});
}

TEST_F(TransformTest, ChildOrderAndNoCycles) {
  GameObject& second = scene.CreateObject("second");
  child.transform().SetParent(&parent.transform());
  second.transform().SetParent(&parent.transform());
  EXPECT_EQ(parent.transform().GetChild(0), &child.transform());
  second.transform().SetSiblingIndex(0);
  EXPECT_EQ(parent.transform().GetChild(0), &second.transform());
  EXPECT_EQ(child.transform().GetSiblingIndex(), 1);
  parent.transform().SetParent(&child.transform());  // would make a cycle: refused
  EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST_F(TransformTest, AxesFollowTheRotationConvention) {
  parent.transform().SetEulerAngles({0, 90, 0});
  ExpectNear(parent.transform().forward(), {1, 0, 0});
  ExpectNear(parent.transform().right(), {0, 0, -1});
  ExpectNear(parent.transform().up(), {0, 1, 0});
  EXPECT_NEAR(parent.transform().eulerAngles().y, 90, 1e-3f);
}
