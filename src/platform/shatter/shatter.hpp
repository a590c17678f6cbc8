#pragma once
// Breaks a flat piece of floor (a mesh lying in the x-z plane) into falling splinters. The
// piece is cut along a jittered grid of countX x countZ cells; each non-empty cell becomes a
// thin closed prism on its own object ("Splinter", on `splinterLayer`) drawn like the piece,
// with a hull collider and a body given a small push and spin.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/not_copied.hpp"
#include "platform/shatter/splinter_cutter.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Mesh;

class Shatter : public Component {
 public:
  /// Cut the splinters at Start, so that the break itself only makes objects.
  bool preCalculate = false;
  /// Name of the clip the break plays, for the sound player.
  std::string breakSoundName;
  /// Plays the break sound from the breaking object.
  std::function<void(GameObject&)> onBreakSound;
  /// Splinters along x and along z; values below 1 act as 1.
  int countX = 1;
  int countZ = 1;
  /// Height of each splinter, below the piece's top.
  float thickness = 0.1f;
  /// Share of a cell by which inner grid corners may move (at most SplinterCutter::kMaxJitter).
  float jitter = 0.2f;
  /// Largest starting speed (units per second) and spin (radians per second) of a splinter.
  float pushSpeed = 1.0f;
  float spinSpeed = 4.0f;
  /// Mass of a splinter per unit of its top area.
  float massPerArea = 1.0f;
  /// Layer of the splinter objects.
  int splinterLayer = 0;

  void Start() override;

  /// Cuts the splinters now from the object's mesh as it is placed now.
  void PreCalculate();
  /// Removes the object's drawn mesh, renderer and colliders, releases the splinters, plays
  /// the break sound and returns the splinter objects. A second call returns nothing.
  std::vector<GameObject*> Break();

  bool broken() const { return cache_->broken; }
  /// Splinters cut ahead and still valid for the mesh and placement as they are now.
  bool preCalculated() const;

 private:
  std::vector<Vec3> WorldTriangles(const Mesh& mesh) const;
  bool CacheMatches(const Mesh* mesh, std::uint64_t version, const glm::mat4& placement, Vec3& shift) const;

  // Splinters cut ahead belong to this piece: a copy cuts its own.
  struct Cache {
    std::vector<SplinterShape> splinters;
    const Mesh* mesh = nullptr;
    std::uint64_t version = 0;
    glm::mat4 placement{1};
    bool valid = false;
    bool broken = false;
  };
  NotCopied<Cache> cache_;
};
