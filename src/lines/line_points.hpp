#pragma once
// The ordered points of a logical cut line (index 0 is the head, the oldest), with what the
// crossing tests and the loop walk work out from them kept beside them: a revision that
// changes with every change, and the box around the points.
#include "platform/log/check.hpp"
#include "platform/math/vec.hpp"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class LinePoints {
 public:
  LinePoints() = default;
  // A copy is another line's points: it gets a revision of its own.
  LinePoints(const LinePoints& other) : points_(other.points_) { Touch(); }
  LinePoints& operator=(const LinePoints& other) {
    points_ = other.points_;
    Touch();
    return *this;
  }
  explicit LinePoints(std::vector<Vec3> points) : points_(std::move(points)) { Touch(); }

  int positionCount() const { return static_cast<int>(points_.size()); }
  bool empty() const { return points_.empty(); }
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
  /// Puts p at `index` (0 to count); the points from there on move up by one.
  void Insert(int index, const Vec3& p) {
    POGOSAW_ASSERT(index >= 0 && index <= positionCount(), "a point inserted outside the line");
    points_.insert(points_.begin() + index, p);
    Touch();
  }
  /// Drops the head; no points stay no points.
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
  const Box& bounds() const {
    if (boundsRevision_ != revision_) Rebound();
    return bounds_;
  }

 private:
  void Rebound() const;
  void Touch() {
    static std::atomic<std::uint64_t> next{1};
    revision_ = next.fetch_add(1, std::memory_order_relaxed);
  }

  std::vector<Vec3> points_;
  std::uint64_t revision_ = 0;
  mutable Box bounds_{};
  mutable std::uint64_t boundsRevision_ = ~std::uint64_t{0};
};
