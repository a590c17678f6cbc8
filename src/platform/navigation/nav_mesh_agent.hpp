#pragma once
// Walks its object along navigation-mesh paths: given a destination, it follows the corners
// of the shortest path at a set speed, turning to face the way it goes.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"

#include <vector>

class NavMesh;

class NavMeshAgent : public Component {
 public:
  /// Units per second along the path.
  float speed = 3.5f;
  /// Degrees per second.
  float angularSpeed = 720;
  /// Height of the object's origin above the mesh.
  float baseOffset = 0;
  bool updateRotation = true;

  /// Plans the way from where the agent stands to `target` (or to the reachable point nearest
  /// it). False, with the agent left standing, when there is no mesh or no way.
  bool SetDestination(const Vec3& target);
  void ResetPath();
  bool hasPath() const { return next_ < corners_.size(); }
  /// The planned corners, the first where the agent stood when it planned.
  const std::vector<Vec3>& path() const { return corners_; }
  /// Along the rest of the path.
  float remainingDistance() const;

  void Update() override;

 private:
  const NavMesh* Mesh() const;
  Vec3 Feet() const;

  std::vector<Vec3> corners_;
  std::size_t next_ = 0;
};
