#pragma once
// Places power-ups on safe spots of the floor now and then: a spot is safe when the whole
// disc of radius 2.5 around it is floor, probed by 120 downward rays. Its object's renderer
// bounds are the spawn area.
#include "geometry/mesh_edges.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/scene/not_copied.hpp"
#include "platform/time/routine.hpp"

#include <vector>

class Physics;

class PropGenerator : public Behaviour {
 public:
  static constexpr int kAttempts = 100;
  /// Probe rings at radius 0, 0.5, ... 2.5, each of 20 rays.
  static constexpr int kRings = 6;
  static constexpr int kRaysPerRing = 20;
  static constexpr float kRingStep = 0.5f;

  /// No new prop while this many props or more exist (collected ones still shrinking too).
  int max = 3;
  /// Mean seconds between spawn checks.
  float interval = 5;
  std::vector<Ref<GameObject>> propPrefabs;
  /// Seconds until the next spawn check.
  float tRemain = 5;

  void Update() override;

  /// Up to kAttempts random spots in `area`; true with the first whose probes all hit floor.
  static bool FindSpot(const Physics& physics, const Bounds& area, Vec3& spot);
  /// Whether all 120 probes around (x, z) hit the floor; stops at the first miss.
  static bool SpotIsSafe(const Physics& physics, float x, float z);
  /// Where probe k of ring `ring` around (x, z) starts.
  static Vec3 ProbeOrigin(float x, float z, int ring, int k);
  /// The smallest straight-line distance from v to a point of the set; infinity when empty.
  static float GetMinDist(const Vec3& v, const PointSet& edgePoints);

 private:
  NotCopied<bool> warned_;
};
