#pragma once
// The match: reads the stored level, generates it (floor and environment size, sky and
// water look, rivals) and watches every frame for the end. It is also the scene's
// MatchServices: the crossing registry, the materials and the sound players.
#include "characters/match_services.hpp"
#include "platform/scene/material.hpp"
#include "platform/time/routine.hpp"

#include <memory>
#include <vector>

class ControlMove;
class Text;

class Manager : public MatchServices {
 public:
  Ref<GameObject> txtPrefab;
  Ref<GameObject> a, b;
  Ref<ControlMove> cm, cmNPC;
  Ref<GameObject> plane;
  Ref<GameObject> env;
  Ref<Text> levelTxt;
  Ref<GameObject> skyPlane;
  std::vector<std::shared_ptr<Material>> skyPlaneMats;
  Ref<GameObject> skyDomeTop, skyDomeBot;
  std::vector<std::shared_ptr<Material>> skyDomeMats;
  std::vector<Ref<GameObject>> splashes;
  Ref<ControlMove> player;
  std::vector<std::shared_ptr<Material>> NPCMats;
  Ref<GameObject> NPCPrefab;
  Ref<GameObject> panelWin, panelFail;
  bool finished = false;

  /// The highest level: what --level accepts, and where a win stops counting.
  static constexpr int kMaxLevel = 1000000;
  /// The stored level, 1 when absent, read within [1, kMaxLevel].
  static int StoredLevel();
  /// Difficulty step t = min(L / 3, 5) and sky index k = (L / 3) mod 6.
  static int DifficultyStep(int level) { return std::min(level / 3, 5); }
  static int SkyIndex(int level) { return (level / 3) % 6; }

  void Awake() override;
  void Start() override;
  void Update() override;

  void GenerateLevel();
  void Win();
  void Fail();
  void FreezeTime();
  /// Developer hook: shows object a minus object b as a new object.
  void MeshTest();
};
