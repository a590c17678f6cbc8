#pragma once
// The whole arena in an engine with a memory-only store: the fixture for game tests that
// need the real scene (physics, floor, riders, HUD).
#include "characters/control_move.hpp"
#include "content/arena.hpp"
#include "match/manager.hpp"
#include "match/shuffle.hpp"
#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <limits>

class ArenaTest : public ::testing::Test {
 protected:
  explicit ArenaTest(int level = 1, const EngineConfig& config = {}) : engine(config) {
    engine.store().SetInt("Level", level);
    Random::SeedShuffle(1);
    engine.scene().Build(Content::BuildArena);
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine.Frame();
  }
  // Nobody stands long enough to be stay-cut, nor throws a web on its own: a quiet arena for
  // tests that place riders and act for them.
  void Quieten() {
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>()) {
      c->stayMax = std::numeric_limits<int>::max();
      c->webProb = 0;
    }
  }
  Manager& manager() { return *engine.scene().FindObjectOfType<Manager>(); }
  ControlMove& player() { return *manager().player; }
  std::vector<ControlMove*> rivals() {
    std::vector<ControlMove*> out;
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>())
      if (c->useNPC) out.push_back(c);
    return out;
  }

  Engine engine;
};
