/*
 * Widens an inverted infinite box point by point, then stores the revision so that bounds() can
 * reuse the result until the points change.
 */
#include "lines/line_points.hpp"

#include <glm/common.hpp>

#include <limits>

void LinePoints::Rebound() const {
  const float inf = std::numeric_limits<float>::infinity();
  Box box{Vec3(inf), Vec3(-inf)};
  bool comparable = true;
  for (const Vec3& p : points_) {
    box.lo = glm::min(box.lo, p);
    box.hi = glm::max(box.hi, p);
    comparable &= p.x == p.x && p.y == p.y && p.z == p.z;
  }
  if (!comparable) box = {Vec3(-inf), Vec3(inf)};
  bounds_ = box;
  boundsRevision_ = revision_;
}
