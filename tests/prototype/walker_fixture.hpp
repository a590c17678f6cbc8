#pragma once
// The smallest scene the walker needs: flat ground (a terrain) at a chosen height, a main
// camera looking north over it, and the walker with its mover, animator, agent and train.
#include "platform/engine/engine.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/navigation/nav_mesh_agent.hpp"
#include "platform/navigation/nav_mesh_surface.hpp"
#include "platform/navigation/terrain.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "prototype/player_ctrl_saw.hpp"

#include <gtest/gtest.h>

class WalkerTest : public ::testing::Test {
 protected:
  /// Builds the scene afresh; `setup` may change the walker before it wakes.
  void Build(float groundHeight = 0, float walkerHeight = 0, std::function<void(PlayerCTRLSaw&)> setup = nullptr) {
    engine.scene().Clear();
    engine.scene().Build([&](Scene& s) {
      GameObject& ground = s.CreateObject("Ground");
      ground.transform().SetPosition({0, groundHeight, 0});
      ground.AddComponent<MeshFilter>().mesh = Primitives::Plate(40, 20);
      ground.AddComponent<MeshRenderer>();
      ground.AddComponent<MeshCollider>();
      grass = Material::Make("Grass", {0, 1, 0, 1});
      ground.AddComponent<Terrain>().materialTemplate = grass;
      s.CreateObject("NavMesh").AddComponent<NavMeshSurface>();

      GameObject& cam = s.CreateObject("Main Camera");
      cam.tag = "MainCamera";
      cam.transform().SetPosition({0, groundHeight + 10, -10});
      cam.transform().SetRotation(Rotation::Euler(45, 0, 0));
      cam.AddComponent<Camera>();

      GameObject& w = s.CreateObject("Walker");
      // Off the ground's vertices: a mover resting right on one is nudged as it starts to move.
      w.transform().SetPosition({0.7f, walkerHeight, 0.3f});
      mover = &w.AddComponent<CharacterMover>();
      mover->radius = 0.4f;
      mover->height = 1.6f;
      mover->center = {0, 0.8f, 0};
      anim = &w.AddComponent<Animator>();
      anim->SetFloat("MineSpeed", 2);
      agent = &w.AddComponent<NavMeshAgent>();
      walker = &w.AddComponent<PlayerCTRLSaw>();
      walker->sawing = [this](bool on) { sawPlaying = on; };

      GameObject& train = s.CreateObject("Carts");
      walker->carts = &train;
      GameObject& cart = s.CreateTemplate("Cart");
      GameObject& tub = s.CreateTemplate("Tub");
      tub.transform().SetParent(&cart.transform(), false);
      tub.transform().SetLocalPosition({0, 0.5f, 0});
      tub.AddComponent<MeshFilter>().mesh = Primitives::Box({1, 1, 2});
      tub.AddComponent<MeshRenderer>();
      walker->cartPrefab = &cart;
      if (setup) setup(*walker);
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  Vec3 Position() const { return walker->transform().position(); }

  Engine engine;
  PlayerCTRLSaw* walker = nullptr;
  CharacterMover* mover = nullptr;
  Animator* anim = nullptr;
  NavMeshAgent* agent = nullptr;
  std::shared_ptr<Material> grass;
  bool sawPlaying = false;
};
