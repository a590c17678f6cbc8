#pragma once
// The smallest world a tween needs: an engine stepping 30 frames per game second.
#include "platform/engine/engine.hpp"
#include "platform/tween/tweening.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class TweenFixture : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  /// Frames run until `done` holds after one (at most `limit`); -1 if it never does.
  int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      engine.Frame();
      if (done()) return i;
    }
    return -1;
  }
  Transform& Object(const std::string& name, const Vec3& position = Vec3(0)) {
    Transform& t = scene.CreateObject(name).transform();
    t.SetPosition(position);
    return t;
  }

  Engine engine;
  Scene& scene = engine.scene();
};
