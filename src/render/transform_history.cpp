/*
 * Remembers where objects stood at the last two steps and blends between them for drawing. Record
 * must run for the objects of a step before EndStep closes it; EndStep drops entries that were not
 * refreshed and advances the counter by which Record recognises a place from the step just before.
 */
#include "render/transform_history.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

void TransformHistory::Record(ObjectId id, const glm::mat4& world) {
  // A new entry starts with both places equal, so Interpolated returns it unblended.
  auto [it, added] = entries_.try_emplace(id, Entry{world, world, step_});
  if (added) return;
  Entry& e = it->second;
  // Seen in the step before: that place becomes the previous one.
  e.previous = e.step + 1 == step_ ? e.current : world;
  e.current = world;
  e.step = step_;
  // After a jump both places are the new one, or the object would be drawn sweeping across the
  // gap.
  if (glm::length(glm::vec3(e.current[3]) - glm::vec3(e.previous[3])) > kTeleportDistance) e.previous = world;
}

void TransformHistory::EndStep() {
  for (auto it = entries_.begin(); it != entries_.end();)
    it = it->second.step == step_ ? std::next(it) : entries_.erase(it);
  ++step_;
}

glm::mat4 TransformHistory::Interpolated(ObjectId id, const glm::mat4& current, float alpha) const {
  auto it = entries_.find(id);
  if (it == entries_.end()) return current;
  const Entry& e = it->second;
  if (e.previous == e.current) return e.current;
  return Blend(e.previous, e.current, alpha);
}

glm::mat4 TransformHistory::Blend(const glm::mat4& a, const glm::mat4& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  auto split = [](const glm::mat4& m, glm::vec3& scale, glm::quat& rot) {
    glm::mat3 basis(m);
    scale = {glm::length(basis[0]), glm::length(basis[1]), glm::length(basis[2])};
    // An axis scaled to nothing is left undivided, which avoids NaNs in the rotation.
    for (int i = 0; i < 3; ++i)
      if (scale[i] > 1e-12f) basis[i] /= scale[i];
    // A mirrored basis is no rotation: keep the flip in the scale.
    if (glm::determinant(basis) < 0) {
      // Negating both scale and axis leaves their product unchanged: a basis of (-1, 1, 1) becomes
      // scale x = -1 with no rotation.
      scale.x = -scale.x;
      basis[0] = -basis[0];
    }
    rot = glm::quat_cast(basis);
  };
  glm::vec3 sa, sb;
  glm::quat ra, rb;
  split(a, sa, ra);
  split(b, sb, rb);
  glm::quat r = glm::slerp(ra, rb, t);  // glm takes the shorter arc
  glm::vec3 s = glm::mix(sa, sb, t);
  glm::vec3 p = glm::mix(glm::vec3(a[3]), glm::vec3(b[3]), t);
  glm::mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(p, 1);
  return m;
}
