#pragma once
// The mining prototype's scene, built in code: generated ground with two slopes, the
// walker with its saw and a train of carts, a dig zone and a trade zone.
#include "platform/mesh/mesh.hpp"
#include "platform/scene/component.hpp"

#include <memory>
#include <string>

class Scene;

namespace Content {
/// Builds the mining scene into `scene`.
void BuildMining(Scene& scene);
/// The parts of the ground, drawn each in its own colour.
enum class GroundPart { Low, Slope, Plateau };
/// One part of the ground: of 40 x 40 units around the origin in unit cells, flat at height 0
/// in the south, a ramp up to a plateau at height 2 in the north and a second ramp down from
/// it in the east, the cells that belong to `part`.
std::shared_ptr<Mesh> MakeMiningTerrain(GroundPart part);
/// The ground's height at (x, z).
float MiningGroundHeight(float x, float z);
}  // namespace Content

/// Counts how often a zone's relay has fired and who set it off last.
class ZoneVisits : public Component {
 public:
  int fired = 0;
  std::string lastVisitor;
};

/// The scene's developer key: "n" hands the walker's steering to the navigation agent and back.
class MiningKeys : public Component {
 public:
  std::string navigationKey = "n";
  void Update() override;
};
