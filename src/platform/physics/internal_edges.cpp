#include "platform/physics/internal_edges.hpp"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btQuaternion.h>

#include <utility>

namespace physics_detail {
namespace {
// Corners closer than this (squared) are one shared corner; a triangle whose doubled area,
// squared, is below it has no face. Both as Bullet's triangle info map defaults.
const btScalar kEqualVertexThreshold = btScalar(kSharedCornerDistance) * btScalar(kSharedCornerDistance);
const btScalar kPlanarEpsilon = btScalar(0.0001);
btVector3 Corner(const Corners& c, int k) { return {c[3 * k], c[3 * k + 1], c[3 * k + 2]}; }

btScalar DoubleAreaSqr(const btVector3 v[3]) { return ((v[1] - v[0]).cross(v[2] - v[0])).length2(); }

// The angle between two directions about the axis that `ref1` x `swing` makes with `ref0`.
btScalar Angle(const btVector3& ref0, const btVector3& ref1, const btVector3& swing) {
  return btAtan2(swing.dot(ref0), swing.dot(ref1));
}

}  // namespace

bool SharesTwoCorners(const float* a, const float* b) {
  int shared = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const float dx = a[3 * i] - b[3 * j], dy = a[3 * i + 1] - b[3 * j + 1], dz = a[3 * i + 2] - b[3 * j + 2];
      if (dx * dx + dy * dy + dz * dz < 2 * kEqualVertexThreshold) ++shared;
    }
  return shared >= 2;
}

namespace {

// Writes what `b` tells about the edge it shares with `a` into `info`; false when they do
// not share exactly one edge. Two corners of one triangle near the same corner of the other
// (a sliver a cut can leave) make no edge: which corner is the third would be a guess.
bool AddNeighbour(const btVector3 a[3], const btVector3 b[3], btTriangleInfo& info) {
  if (DoubleAreaSqr(b) < kEqualVertexThreshold || DoubleAreaSqr(a) < kEqualVertexThreshold) return false;
  int shared = 0;
  int sharedA[2] = {-1, -1}, sharedB[2] = {-1, -1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if ((a[i] - b[j]).length2() < kEqualVertexThreshold) {
        if (shared == 2) return false;  // the same triangle twice, or a corner met twice
        sharedA[shared] = i;
        sharedB[shared] = j;
        ++shared;
      }
  if (shared != 2 || sharedA[0] == sharedA[1] || sharedB[0] == sharedB[1]) return false;
  // The edge runs V2 to V0, not V0 to V2, so that the angle's sign is right.
  if (sharedA[0] == 0 && sharedA[1] == 2) {
    sharedA[0] = 2;
    sharedA[1] = 0;
    std::swap(sharedB[0], sharedB[1]);
  }
  const int sumA = sharedA[0] + sharedA[1];
  const int otherA = 3 - sumA;
  const int otherB = 3 - (sharedB[0] + sharedB[1]);

  btVector3 edge = a[sharedA[1]] - a[sharedA[0]];
  const btTriangleShape tA(a[0], a[1], a[2]);
  const btTriangleShape tB(b[sharedB[1]], b[sharedB[0]], b[otherB]);
  btVector3 normalA, normalB;
  tA.calcNormal(normalA);
  tB.calcNormal(normalB);
  edge.normalize();
  // In each face, the direction from the edge into the triangle.
  btVector3 edgeCrossA = edge.cross(normalA);
  btVector3 edgeCrossB = edge.cross(normalB);
  // An edge along a face's normal: the corners met within the distance but the faces do not
  // hold the same edge.
  if (!(edgeCrossA.length2() > kPlanarEpsilon) || !(edgeCrossB.length2() > kPlanarEpsilon)) return false;
  edgeCrossA.normalize();
  edgeCrossB.normalize();
  if (edgeCrossA.dot(a[otherA] - a[sharedA[0]]) < 0) edgeCrossA *= -1;
  if (edgeCrossB.dot(b[otherB] - b[sharedB[0]]) < 0) edgeCrossB *= -1;

  btScalar correctedAngle = 0;
  bool convex = false;
  btVector3 calculatedEdge = edgeCrossA.cross(edgeCrossB);
  if (calculatedEdge.length2() >= kPlanarEpsilon) {
    calculatedEdge.normalize();
    btVector3 calculatedNormalA = calculatedEdge.cross(edgeCrossA);
    calculatedNormalA.normalize();
    const btScalar angle = Angle(calculatedNormalA, edgeCrossA, edgeCrossB);
    const btScalar rest = SIMD_PI - angle;
    convex = normalA.dot(edgeCrossB) < 0;
    correctedAngle = convex ? rest : -rest;
  }

  // Which edge, the axis the angle turns about, and its fields.
  btVector3 axis;
  btScalar* angleField;
  int convexFlag, swapFlag;
  switch (sumA) {
    case 1:
      axis = a[0] - a[1];
      angleField = &info.m_edgeV0V1Angle;
      convexFlag = TRI_INFO_V0V1_CONVEX;
      swapFlag = TRI_INFO_V0V1_SWAP_NORMALB;
      break;
    case 2:
      axis = a[2] - a[0];
      angleField = &info.m_edgeV2V0Angle;
      convexFlag = TRI_INFO_V2V0_CONVEX;
      swapFlag = TRI_INFO_V2V0_SWAP_NORMALB;
      break;
    default:
      axis = a[1] - a[2];
      angleField = &info.m_edgeV1V2Angle;
      convexFlag = TRI_INFO_V1V2_CONVEX;
      swapFlag = TRI_INFO_V1V2_SWAP_NORMALB;
      break;
  }
  const btQuaternion turn(axis, -correctedAngle);
  if (quatRotate(turn, normalA).dot(normalB) < 0) info.m_flags |= swapFlag;
  *angleField = -correctedAngle;
  if (convex) info.m_flags |= convexFlag;
  return true;
}
}  // namespace

bool InternalEdgeInfo(const Corners& a, const std::vector<const Corners*>& candidates, btTriangleInfo& info) {
  const btVector3 va[3] = {Corner(a, 0), Corner(a, 1), Corner(a, 2)};
  info = btTriangleInfo();
  bool any = false;
  for (const Corners* b : candidates) {
    if (b == &a || !SharesTwoCorners(a.data(), b->data())) continue;
    const btVector3 vb[3] = {Corner(*b, 0), Corner(*b, 1), Corner(*b, 2)};
    any |= AddNeighbour(va, vb, info);
  }
  return any;
}
}  // namespace physics_detail
