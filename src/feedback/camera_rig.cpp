/*
 * Moves objects frame by frame: one component shifts along its own forward axis while a key is
 * held, the other copies the flagged world coordinates of its target.
 */
#include "feedback/cam_holder.hpp"
#include "feedback/follow_posiition.hpp"
#include "platform/input/input.hpp"

#include <cmath>

void CamHolder::Update() {
  Transform& t = transform();
  if (Input::GetKey(",")) t.SetLocalPosition(t.localPosition() + t.localRotation() * Vec3(0, 0, -0.1f));
  if (Input::GetKey(".")) t.SetLocalPosition(t.localPosition() + t.localRotation() * Vec3(0, 0, 0.1f));
}

void FollowPosiition::Update() {
  GameObject* target = transTarget.get();
  if (!target) return;
  // Starting from the own position leaves coordinates without a flag unchanged.
  Vec3 p = transform().position();
  Vec3 q = target->transform().position();
  if (copyX) p.x = q.x;
  if (copyY) p.y = q.y;
  if (copyZ) p.z = q.z;
  transform().SetPosition(p);
}

// A y of 0.7 truncates to 0 and leaves y and z followed; a y of 90 leaves x and y.
void FollowPosiition::Turn(const Vec3& dir) {
  copyX = copyY = copyZ = true;
  // Truncation toward zero; an infinite y counts as not zero.
  if (std::isfinite(dir.y) && std::trunc(dir.y) == 0)
    copyX = false;
  else
    copyZ = false;
}
