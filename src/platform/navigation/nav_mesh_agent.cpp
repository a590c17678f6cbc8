/*
 * Moves a component's object along corners planned by the scene's navigation mesh. SetDestination
 * stores the corners and Update consumes them by advancing next_, without asking the mesh again,
 * so a rebuilt mesh affects only later plans. Distances are measured from the feet, baseOffset
 * below the object's origin.
 */
#include "platform/navigation/nav_mesh_agent.hpp"

#include "platform/math/rotation.hpp"
#include "platform/navigation/nav_mesh_surface.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

#include <cmath>

const NavMesh* NavMeshAgent::Mesh() const { return NavMeshSurface::Find(scene()); }

Vec3 NavMeshAgent::Feet() const { return transform().position() - Vec3(0, baseOffset, 0); }

bool NavMeshAgent::SetDestination(const Vec3& target) {
  const NavMesh* mesh = Mesh();
  std::vector<Vec3> corners;
  if (!mesh || !mesh->CalculatePath(Feet(), target, corners)) {
    ResetPath();
    return false;
  }
  corners_ = std::move(corners);
  // Corner 0 is the starting point, so walking begins at 1. A path of one corner therefore counts
  // as finished at once.
  next_ = 1;
  return true;
}

void NavMeshAgent::ResetPath() {
  corners_.clear();
  next_ = 0;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasPath()) return 0;
  float d = glm::distance(Feet(), corners_[next_]);
  for (std::size_t i = next_ + 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
  return d;
}

void NavMeshAgent::Update() {
  if (!hasPath()) return;
  Vec3 feet = Feet();
  const Vec3 start = feet;
  float step = speed * Time::deltaTime();
  // Leftover distance carries past a corner: with step 1 and a corner 0.3 away, 0.7 goes to the
  // next leg. Coinciding corners take the first branch, which avoids dividing by zero.
  while (step > 0 && hasPath()) {
    const Vec3 d = corners_[next_] - feet;
    const float len = glm::length(d);
    if (len <= step) {
      feet = corners_[next_++];
      step -= len;
    } else {
      feet += d * (step / len);
      step = 0;
    }
  }
  Transform& t = transform();
  t.SetPosition(feet + Vec3(0, baseOffset, 0));
  const Vec3 moved(feet.x - start.x, 0, feet.z - start.z);
  if (updateRotation && glm::length(moved) > 1e-5f) {
    // Heading ignores height: moving along +z gives 0 degrees, along +x 90.
    const Quat target = Rotation::AngleAxis(glm::degrees(std::atan2(moved.x, moved.z)), Vectors::up);
    const float angle = Rotation::Angle(t.rotation(), target);
    const float turn = angularSpeed * Time::deltaTime();
    t.SetRotation(angle <= turn ? target : Rotation::Slerp(t.rotation(), target, turn / angle));
  }
}
