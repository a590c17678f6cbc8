/*
 * Checks that a camera turns pixels into rays and world points into pixels consistently, with y
 * growing upward.
 */
#include "platform/scene/camera.hpp"
#include "platform/scene/scene.hpp"

#include <gtest/gtest.h>

TEST(Camera, ScreenRaysAndProjectionsAgreeWithPixelsFromTheBottomLeft) {
  Scene scene;
  GameObject& go = scene.CreateObject("Main Camera");
  go.tag = "MainCamera";
  Camera& cam = go.AddComponent<Camera>();
  go.transform().SetPosition({0, 10, -10});
  go.transform().SetRotation(Rotation::Euler(45, 0, 0));
  EXPECT_EQ(Camera::main(), &cam);
  Vec2 screen(540, 960);
  Ray centre = cam.ScreenPointToRay(screen * 0.5f, screen);
  EXPECT_NEAR(glm::dot(centre.direction, go.transform().forward()), 1, 1e-5f);

  // Round trip: a floor point becomes a pixel, the pixel a ray, and the ray must meet y = 0 at the
  // same point. This needs a ray that isn't horizontal, or the division fails.
  Vec3 world(2, 0, 3);
  Vec3 px = cam.WorldToScreenPoint(world, screen);
  Ray r = cam.ScreenPointToRay({px.x, px.y}, screen);
  float t = -r.origin.y / r.direction.y;  // meet the floor
  Vec3 hit = r.origin + r.direction * t;
  EXPECT_NEAR(hit.x, 2, 1e-3f);
  EXPECT_NEAR(hit.z, 3, 1e-3f);
  // A point above the centre line of sight appears in the upper half (larger y).
  EXPECT_GT(cam.WorldToScreenPoint({0, 0, 12}, screen).y, screen.y * 0.5f);
}
