#pragma once
#include "platform/scene/component.hpp"
#include "platform/scene/material.hpp"
#include "platform/scene/not_copied.hpp"

#include <memory>
#include <vector>

/// A polyline through world-space points, drawn as a flat ribbon.
class LineRenderer : public Component {
 public:
  std::shared_ptr<Material> sharedMaterial;
  float width = 0.1f;
  /// Joins the last point back to the first.
  bool loop = false;

  int positionCount() const { return static_cast<int>(points_.size()); }
  void SetPositionCount(int n) { points_.resize(n > 0 ? static_cast<std::size_t>(n) : 0u, Vec3(0)); }
  Vec3 GetPosition(int i) const { return points_.at(static_cast<std::size_t>(i)); }
  void SetPosition(int i, const Vec3& p) { points_.at(static_cast<std::size_t>(i)) = p; }
  void SetPositions(std::vector<Vec3> pts) { points_ = std::move(pts); }
  const std::vector<Vec3>& positions() const { return points_; }
  void Append(const Vec3& p) { points_.push_back(p); }
  void Insert(int index, const Vec3& p) { points_.insert(points_.begin() + index, p); }
  void RemoveFirst() {
    if (!points_.empty()) points_.erase(points_.begin());
  }

  void SetMaterial(std::shared_ptr<Material> m) {
    sharedMaterial = std::move(m);
    ownsMaterial_ = false;
  }
  /// This line's own material (copied from the shared one on first use).
  Material& material();
  std::shared_ptr<Material> materialPtr();

 private:
  std::vector<Vec3> points_;
  NotCopied<bool> ownsMaterial_;
};
