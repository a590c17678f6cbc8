#pragma once
#include "platform/scene/component.hpp"
#include "platform/scene/material.hpp"
#include "platform/scene/not_copied.hpp"

#include <atomic>
#include <cstdint>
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
  void SetPositionCount(int n) {
    points_.resize(n > 0 ? static_cast<std::size_t>(n) : 0u, Vec3(0));
    Touch();
  }
  Vec3 GetPosition(int i) const { return points_.at(static_cast<std::size_t>(i)); }
  void SetPosition(int i, const Vec3& p) {
    points_.at(static_cast<std::size_t>(i)) = p;
    Touch();
  }
  void SetPositions(std::vector<Vec3> pts) {
    points_ = std::move(pts);
    Touch();
  }
  const std::vector<Vec3>& positions() const { return points_; }
  void Append(const Vec3& p) {
    points_.push_back(p);
    Touch();
  }
  void Insert(int index, const Vec3& p) {
    points_.insert(points_.begin() + index, p);
    Touch();
  }
  void RemoveFirst() {
    if (!points_.empty()) points_.erase(points_.begin());
    Touch();
  }
  /// Changes whenever the points do, to a value no other line's points have had: what was
  /// worked out from the points stays good while it holds.
  std::uint64_t revision() const { return revision_; }
  /// The box around the points (lo > hi when there are none; everything when one has a NaN,
  /// since the box is for ruling points out), worked out again only after they change.
  struct Box {
    Vec3 lo, hi;
  };
  const Box& bounds() const;

  void SetMaterial(std::shared_ptr<Material> m) {
    sharedMaterial = std::move(m);
    ownsMaterial_ = false;
  }
  /// This line's own material (copied from the shared one on first use).
  Material& material();
  std::shared_ptr<Material> materialPtr();

 private:
  void Touch() {
    static std::atomic<std::uint64_t> next{1};
    revision_ = next.fetch_add(1, std::memory_order_relaxed);
  }

  std::vector<Vec3> points_;
  std::uint64_t revision_ = 0;
  mutable Box bounds_{};
  mutable std::uint64_t boundsRevision_ = ~std::uint64_t{0};
  NotCopied<bool> ownsMaterial_;
};
