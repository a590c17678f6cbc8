#include "prototype/cart_train.hpp"

#include "platform/math/rotation.hpp"

#include <cmath>

void CartTrain::LateFollow() {
  const GameObject* lead = leader.get();
  if (!lead) return;
  Vec3 ahead = lead->transform().position();
  for (Transform* cart : transform().children()) {
    Vec3 p = cart->position();
    const Vec3 d = ahead - p;
    const float len = glm::length(d);
    // Only a pull: a cart that is close enough stays where it is.
    if (len > spacing) {
      p = ahead - d * (spacing / len);
      cart->SetPosition(p);
    }
    const Vec3 flat(d.x, 0, d.z);
    if (glm::length(flat) > 1e-4f)
      cart->SetRotation(Rotation::AngleAxis(glm::degrees(std::atan2(flat.x, flat.z)), Vectors::up));
    ahead = p;
  }
}
