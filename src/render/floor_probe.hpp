#pragma once
// Answers "is there floor under this point, and how high?" from the floor meshes' world
// triangles, so blob shadows fall on the plate and not over holes or water.
#include "platform/math/vec.hpp"

#include <glm/mat4x4.hpp>

#include <optional>
#include <vector>

class FloorProbe {
 public:
  void Clear() { triangles_.clear(); }
  /// Adds a mesh's triangles placed by `world`; triangles seen edge-on from above are skipped.
  void Add(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, const glm::mat4& world);
  /// Height of the highest floor triangle under (x, z), or none.
  std::optional<float> HeightAt(float x, float z) const;
  bool empty() const { return triangles_.empty(); }

 private:
  struct Tri {
    Vec3 a, b, c;
    Vec2 lo, hi;
  };
  std::vector<Tri> triangles_;
};
