/*
 * Eases a drawn speed per body and turns it into a lean and a bob; a frame calls Ease for its
 * bodies, then Sweep once.
 */
#include "render/rider_pose.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

float RiderPose::Ease(ObjectId id, float speed, float dt) {
  // A new body starts at speed 0, so it eases in from rest.
  State& s = states_[id];
  s.seen = true;
  float target = std::isfinite(speed) ? std::clamp(speed, 0.0f, 1.0f) : 0.0f;
  // At dt 0.016 the speed closes 0.128 of the gap; from 0.125 s up it lands on the target without
  // overshooting.
  float k = std::clamp(dt * 8, 0.0f, 1.0f);
  s.speed += (target - s.speed) * k;
  return s.speed;
}

void RiderPose::Sweep() {
  for (auto it = states_.begin(); it != states_.end();) {
    if (!it->second.seen) {
      it = states_.erase(it);
    } else {
      it->second.seen = false;
      ++it;
    }
  }
}

glm::mat4 RiderPose::Pose(const Vec3& pivot, const Vec3& travel, float amount, float time, float phase) {
  // Written as a negation so that a NaN amount also gives the identity.
  if (!(amount > 1e-3f)) return glm::mat4(1);
  Vec3 flat(travel.x, 0, travel.z);
  float len = glm::length(flat);
  float bob = kBobHeight * amount * (0.5f + 0.5f * std::sin((time * kBobPerSecond + phase) * 6.2831853f));
  glm::mat4 m = glm::translate(glm::mat4(1), Vec3(0, bob, 0));
  if (len > 1e-5f) {
    // Tip the top toward the direction of travel, about the point the body stands on.
    Vec3 axis = glm::normalize(glm::cross(Vec3(0, 1, 0), flat / len));
    m = m * glm::translate(glm::mat4(1), pivot) * glm::rotate(glm::mat4(1), glm::radians(kLeanDegrees * amount), axis) *
        glm::translate(glm::mat4(1), -pivot);
  }
  return m;
}
