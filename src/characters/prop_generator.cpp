/*
 * Counts down to a randomly timed check, then tries to place one prop from a random template on
 * open floor. `Update` restarts the countdown before testing anything, so a round that fails waits
 * a whole new interval. `FindSpot` draws points inside the renderer's bounds, and `SpotIsSafe`
 * tests each with the rays that `ProbeOrigin` lays out.
 */
#include "characters/prop_generator.hpp"

#include "characters/prop.hpp"
#include "names/layer_names.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

#include <cmath>
#include <limits>

Vec3 PropGenerator::ProbeOrigin(float x, float z, int ring, int k) {
  float r = kRingStep * static_cast<float>(ring);
  // Steps of 18 degrees: k = 5 is a quarter turn, so on ring 2 that probe starts 1 unit along z.
  float a = static_cast<float>(k) * 3.14159265f / 10.0f;
  return {x + r * std::cos(a), 0.05f, z + r * std::sin(a)};
}

bool PropGenerator::SpotIsSafe(const Physics& physics, float x, float z) {
  int board = Layers::NameToLayer(LayerNames::kBoard);
  // An unknown layer has no bit to shift to, so no spot qualifies.
  if (board < 0) return false;
  const unsigned mask = 1u << static_cast<unsigned>(board);
  RaycastHit hit;
  for (int ring = 0; ring < kRings; ++ring)
    for (int k = 0; k < kRaysPerRing; ++k)
      if (!physics.Raycast(ProbeOrigin(x, z, ring, k), Vectors::down, 1000, hit, mask)) return false;
  return true;
}

// `spot` is written only on success. The worst case is 100 attempts of up to 120 rays, all within
// one frame.
bool PropGenerator::FindSpot(const Physics& physics, const Bounds& area, Vec3& spot) {
  Vec3 lo = area.min(), hi = area.max();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    float x = Random::Range(lo.x, hi.x);
    float z = Random::Range(lo.z, hi.z);
    if (SpotIsSafe(physics, x, z)) {
      spot = {x, 1.5f, z};
      return true;
    }
  }
  return false;
}

void PropGenerator::Update() {
  tRemain -= Time::deltaTime();
  if (tRemain >= 0) return;
  tRemain = Random::Range(0.5f * interval, 1.5f * interval);

  int present = 0;
  scene().ForEachObjectOfType<Prop>([&](const Prop&) { ++present; });
  if (present >= max) return;

  auto* area = GetComponent<MeshRenderer>();
  Physics* physics = Physics::current();
  if (!area || !physics) return;
  if (propPrefabs.empty()) {
    if (!*warned_) Debug::Log("{0}: no prop templates to place", gameObject());
    warned_ = true;
    return;
  }
  Vec3 spot;
  if (!FindSpot(*physics, area->bounds(), spot)) return;
  GameObject* tmpl = propPrefabs[static_cast<std::size_t>(Random::Range(0, static_cast<int>(propPrefabs.size())))].get();
  // An empty template slot places nothing this round.
  if (tmpl) scene().Instantiate(*tmpl, spot, Rotation::identity);
}

float PropGenerator::GetMinDist(const Vec3& v, const PointSet& edgePoints) {
  float best = std::numeric_limits<float>::infinity();
  for (const Vec3& p : edgePoints) best = std::min(best, glm::distance(v, p));
  return best;
}
