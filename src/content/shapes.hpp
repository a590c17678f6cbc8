#pragma once
// Faceted shapes built from strands and flat outlines: the web's net and the power-up icons.
#include "platform/mesh/mesh.hpp"

#include <memory>
#include <vector>

namespace Content {
class ShapeBuilder {
 public:
  /// A square rod of `thickness` from a to b.
  void Rod(const Vec3& a, const Vec3& b, float thickness);
  /// A rod through each point of `points` in turn (closed: back to the first).
  void Strand(const std::vector<Vec3>& points, float thickness, bool closed);
  /// The outline (x, y), any orientation, pushed out to a slab from z = -depth/2 to +depth/2,
  /// then turned by `m`.
  void Slab(const std::vector<Vec2>& outline, float depth, const glm::mat4& m = glm::mat4(1));
  std::shared_ptr<Mesh> Done(const char* name);

 private:
  void Tri(const Vec3& a, const Vec3& b, const Vec3& c);
  std::vector<Vec3> v_;
  std::vector<int> t_;
};

/// A circle of `n` points of radius r in the x-y plane, starting on +x.
std::vector<Vec2> Circle(float r, int n, Vec2 centre = Vec2(0));
}  // namespace Content
