#pragma once
// The smallest scenes the physics tests need: an engine stepping at 30 frames per second,
// a grid floor plate with its top at height 0, movers, boxes and bodies.
#include "platform/engine/engine.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <utility>

namespace physics_test {

inline constexpr int kBoard = 8;
inline constexpr int kHole = 9;
inline constexpr int kCharacter = 10;

/// A `size` x `size` plate centred on the origin in `cells` x `cells` squares, two
/// triangles each, facing up. Square (i, j) (i along x, j along z, from the -x -z corner)
/// holds triangles 2 (j cells + i) and 2 (j cells + i) + 1; squares in `holes` are left out.
///   v01 --- v11
///    |    / |      z
///    |  /   |      ^
///   v00 --- v10    +--> x      triangles (v00, v01, v11) and (v00, v11, v10)
inline std::shared_ptr<Mesh> GridPlate(float size, int cells, const std::set<std::pair<int, int>>& holes = {}) {
  return Primitives::Plate(size, cells, [&](int i, int j) { return holes.count({i, j}) > 0; });
}

/// Squares of a grid plate near (x, z): those whose centre is less than `radius` plus one
/// square away from it along both axes.
inline std::set<std::pair<int, int>> SquaresAround(float size, int cells, float x, float z, float radius) {
  std::set<std::pair<int, int>> out;
  const float step = size / static_cast<float>(cells);
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      float cx = -size * 0.5f + (static_cast<float>(i) + 0.5f) * step;
      float cz = -size * 0.5f + (static_cast<float>(j) + 0.5f) * step;
      if (std::abs(cx - x) < radius + step && std::abs(cz - z) < radius + step) out.insert({i, j});
    }
  return out;
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Layers::Define(kBoard, "Board");
    Layers::Define(kHole, "Hole");
    Layers::Define(kCharacter, "Character");
  }
  void TearDown() override { Layers::Reset(); }

  Scene& scene() { return engine.scene(); }
  Physics& physics() { return engine.physics(); }

  GameObject& Floor(std::shared_ptr<Mesh> mesh, int layer = kBoard, const char* name = "Floor") {
    GameObject& go = scene().CreateObject(name);
    go.layer = layer;
    go.AddComponent<MeshFilter>().mesh = mesh;
    go.AddComponent<MeshCollider>();  // takes the filter's mesh
    return go;
  }

  /// A mover whose capsule (radius 0.5, height 2) stands with its bottom at the object's feet.
  CharacterMover& Character(const Vec3& feet, const char* name = "Character") {
    GameObject& go = scene().CreateObject(name);
    go.layer = kCharacter;
    go.transform().SetPosition(feet);
    go.SetActive(false);  // fields first, then Awake
    auto& m = go.AddComponent<CharacterMover>();
    m.center = Vec3(0, 1, 0);
    go.SetActive(true);
    return m;
  }

  GameObject& Box(const Vec3& center, const Vec3& size, int layer = 0, bool trigger = false, const char* name = "Box") {
    GameObject& go = scene().CreateObject(name);
    go.layer = layer;
    go.transform().SetPosition(center);
    go.SetActive(false);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    go.SetActive(true);
    return go;
  }

  Rigidbody& Body(const Vec3& center, const Vec3& size, const char* name = "Body") {
    GameObject& go = Box(center, size, 0, false, name);
    return go.AddComponent<Rigidbody>();
  }

  void Frames(int n, const std::function<void()>& eachFrame = {}) {
    for (int i = 0; i < n; ++i) {
      engine.Frame();
      if (eachFrame) eachFrame();
    }
  }

  Engine engine;
};

}  // namespace physics_test
