#pragma once
// The match: reads the stored level, generates it (floor and environment size, sky and
// water look, rivals), watches every frame for the end, and holds the scene-wide
// references other components read (materials, the sound holder, the crossing registry).
#include "lines/intersection_registry.hpp"
#include "platform/scene/material.hpp"
#include "platform/time/routine.hpp"

#include <memory>
#include <vector>

class AudioHolder;
class AudioSource;
class ControlMove;
class Text;

class Manager : public Behaviour {
 public:
  Ref<GameObject> txtPrefab;
  Ref<GameObject> a, b;
  /// The crossings of all logical lines (created empty with the match).
  IntersectionRegistry intersections;
  std::shared_ptr<Material> whiteMat;
  std::shared_ptr<Material> blackMat;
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
  Ref<AudioHolder> ah;
  Ref<AudioSource> sawAudio;
  bool finished = false;

  /// The stored level, 1 when absent (values below 1 read as 1).
  static int StoredLevel();
  /// Difficulty step t = min(L / 3, 5) and sky index k = (L / 3) mod 6.
  static int DifficultyStep(int level) { return std::min(level / 3, 5); }
  static int SkyIndex(int level) { return (level / 3) % 6; }

  void Awake() override;
  void Start() override;
  void Update() override;

  /// The first sound source in the scene whose object carries no AudioHolder.
  void FindSawAudio();
  void GenerateLevel();
  void Win();
  void Fail();
  void FreezeTime();
  /// Developer hook: shows object a minus object b as a new object.
  void MeshTest();

  Manager() = default;
  // Copies start with an empty registry: crossings belong to one match.
  Manager(const Manager& o);
};
