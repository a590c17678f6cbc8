/*
 * Builds Bullet shapes from engine sizes, points and meshes, and answers questions about them
 * afterwards. Each factory fills an Impl, which holds the Bullet object together with the arrays
 * it points into, and passes it to the private constructor. The hull and mesh factories return
 * null when no usable input is left. Mesh triangles are numbered after the unusable ones are
 * dropped, so SourceTriangle is needed to get back to the mesh.
 */
#include "platform/physics/collision_shape.hpp"

#include "platform/mesh/mesh.hpp"
#include "platform/physics/collision_shape_impl.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Hull margins are added outside the points; thin splinters need a small one.
constexpr btScalar kHullMargin = 0.01f;
constexpr float kMinSize = 1e-3f;
using physics_detail::kMinDoubleAreaSqr;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Takes the magnitude and replaces zero, NaN and infinity by the minimum: -2 gives 2, 0 gives
// 0.001.
float Size(float v) { return std::isfinite(v) ? std::max(std::fabs(v), kMinSize) : kMinSize; }
}  // namespace

CollisionShape::CollisionShape(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
CollisionShape::~CollisionShape() = default;

CollisionShape::Kind CollisionShape::kind() const { return impl_->kind; }
// The pointer stays owned by this shape and must be cast back to btCollisionShape, the type it
// came from.
NativeShape* CollisionShape::native() const { return reinterpret_cast<NativeShape*>(impl_->shape.get()); }

int CollisionShape::triangleCount() const { return static_cast<int>(impl_->sourceTriangles.size()); }

bool CollisionShape::tile() const { return impl_->tile >= 0; }
std::uint32_t CollisionShape::revision() const { return impl_->revision; }

std::optional<CollisionShape::EdgeAngles> CollisionShape::InternalEdge(int shapeTriangle) const {
  if (!impl_->edgeInfo || shapeTriangle < 0 || shapeTriangle >= triangleCount()) return std::nullopt;
  // Bullet keys this map by part and triangle; the mesh is one part, number 0, so the index alone
  // is the key.
  const btTriangleInfo* info = impl_->edgeInfo->find(btHashInt(shapeTriangle));
  if (!info) return std::nullopt;
  return EdgeAngles{info->m_edgeV0V1Angle, info->m_edgeV1V2Angle, info->m_edgeV2V0Angle, info->m_flags};
}

int CollisionShape::SourceTriangle(int shapeTriangle) const {
  if (shapeTriangle < 0 || shapeTriangle >= triangleCount()) return -1;
  return impl_->sourceTriangles[static_cast<std::size_t>(shapeTriangle)];
}

std::unique_ptr<CollisionShape> CollisionShape::Box(const Vec3& halfExtents) {
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::Box;
  btVector3 half(Size(halfExtents.x), Size(halfExtents.y), Size(halfExtents.z));
  auto box = std::make_unique<btBoxShape>(half);
  // The margin sits inside the box; keep it smaller than the thinnest side.
  box->setMargin(std::min(btScalar(0.04), half[half.minAxis()] * 0.5f));
  impl->shape = std::move(box);
  return std::unique_ptr<CollisionShape>(new CollisionShape(std::move(impl)));
}

std::unique_ptr<CollisionShape> CollisionShape::Sphere(float radius) {
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::Sphere;
  impl->shape = std::make_unique<btSphereShape>(Size(radius));
  return std::unique_ptr<CollisionShape>(new CollisionShape(std::move(impl)));
}

std::unique_ptr<CollisionShape> CollisionShape::Capsule(float radius, float height, int axis) {
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::Capsule;
  // Bullet wants the distance between the cap centres, not the full length: radius 0.5 and height
  // 2 leave a straight part of 1.
  float r = Size(radius);
  // A capsule shorter than its two caps is a sphere: no straight part left.
  float straight = std::max(Size(height) - 2 * r, 0.0f);
  switch (axis) {
    case 0: impl->shape = std::make_unique<btCapsuleShapeX>(r, straight); break;
    case 2: impl->shape = std::make_unique<btCapsuleShapeZ>(r, straight); break;
    default: impl->shape = std::make_unique<btCapsuleShape>(r, straight); break;
  }
  return std::unique_ptr<CollisionShape>(new CollisionShape(std::move(impl)));
}

std::unique_ptr<CollisionShape> CollisionShape::ConvexHull(const std::vector<Vec3>& points) {
  auto hull = std::make_unique<btConvexHullShape>();
  for (const Vec3& p : points)
    if (Finite(p)) hull->addPoint(btVector3(p.x, p.y, p.z), false);
  if (hull->getNumPoints() == 0) return nullptr;
  // The points were added without updating the bounds, so they are computed once here.
  hull->recalcLocalAabb();
  hull->setMargin(kHullMargin);
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::ConvexHull;
  impl->shape = std::move(hull);
  return std::unique_ptr<CollisionShape>(new CollisionShape(std::move(impl)));
}

std::unique_ptr<CollisionShape> CollisionShape::TriangleMesh(const Mesh& mesh, const Vec3& scale) {
  const auto& verts = mesh.vertices();
  const auto& tris = mesh.triangles();
  const int n = mesh.vertexCount();
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::TriangleMesh;
  impl->vertices.reserve(verts.size() * 3);
  for (const Vec3& v : verts) {
    // A bad vertex is stored as the origin, not skipped, so that the mesh's indices still fit;
    // triangles using it are dropped below.
    Vec3 s = Finite(v) ? v * scale : Vec3(0);
    impl->vertices.insert(impl->vertices.end(), {s.x, s.y, s.z});
  }
  auto corner = [&](int i) {
    const auto k = static_cast<std::size_t>(i) * 3;
    return Vec3(impl->vertices[k], impl->vertices[k + 1], impl->vertices[k + 2]);
  };
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    const int a = tris[t], b = tris[t + 1], c = tris[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    if (!Finite(verts[static_cast<std::size_t>(a)]) || !Finite(verts[static_cast<std::size_t>(b)]) ||
        !Finite(verts[static_cast<std::size_t>(c)]))
      continue;
    Vec3 cross = glm::cross(corner(b) - corner(a), corner(c) - corner(a));
    // The cross product's length is twice the area. Written as a negated test so that NaN is
    // dropped too; a zero scale drops every triangle.
    if (!(glm::dot(cross, cross) > kMinDoubleAreaSqr)) continue;
    impl->indices.insert(impl->indices.end(), {a, b, c});
    // If the middle one of three triangles is dropped, this holds 0, 2, and shape triangle 1 maps
    // back to mesh triangle 2.
    impl->sourceTriangles.push_back(static_cast<int>(t / 3));
  }
  if (impl->sourceTriangles.empty()) return nullptr;

  // Bullet keeps pointers into these arrays instead of copying them, so they must be complete by
  // now and not grow afterwards.
  impl->meshData = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(impl->sourceTriangles.size()), impl->indices.data(), static_cast<int>(3 * sizeof(int)), n,
      impl->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  auto bvh = std::make_unique<btBvhTriangleMeshShape>(impl->meshData.get(), true, true);
  // Lets contacts on edges shared by two flat triangles keep the face normal (no hops).
  impl->edgeInfo = std::make_unique<btTriangleInfoMap>();
  // Needs the finished tree to find neighbours, and leaves the shape pointing at the map, which
  // Impl therefore owns.
  btGenerateInternalEdgeInfo(bvh.get(), impl->edgeInfo.get());
  impl->shape = std::move(bvh);
  return std::unique_ptr<CollisionShape>(new CollisionShape(std::move(impl)));
}
