#pragma once
// World matrices of drawn objects at the last two simulation steps, so that renders between
// steps can show each object part of the way from one to the other.
#include "platform/scene/object.hpp"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <unordered_map>

class TransformHistory {
 public:
  /// An object that moves farther than this in one step was placed, not moved: it is drawn
  /// at its new place at once.
  static constexpr float kTeleportDistance = 4;

  /// Records where `id` is after the step that just ran.
  void Record(ObjectId id, const glm::mat4& world);
  /// Ends a step: objects not recorded in it are forgotten.
  void EndStep();
  /// The matrix to draw `id` with at `alpha` in [0, 1] between the previous step and the
  /// last; `current` for an object seen in one step only (or never).
  glm::mat4 Interpolated(ObjectId id, const glm::mat4& current, float alpha) const;
  void Clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

  /// Blend of two placements: positions and scales linearly, rotations along the shorter arc.
  static glm::mat4 Blend(const glm::mat4& a, const glm::mat4& b, float t);

 private:
  struct Entry {
    glm::mat4 previous;
    glm::mat4 current;
    std::uint64_t step;
  };
  std::unordered_map<ObjectId, Entry> entries_;
  std::uint64_t step_ = 1;
};
