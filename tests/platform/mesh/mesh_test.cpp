/*
 * Small hand-built meshes are used to check derived data (normals, tangents, bounds) and how
 * vertex and triangle lists depend on each other. The two lists may be set in either order, so a
 * mesh can be temporarily invalid, and IsValid tells whether the indices fit the vertices. Normals
 * and tangents are computed on request from the current lists, and changes raise a version number.
 */
#include "platform/mesh/mesh.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A unit quad in the floor plane, both triangles facing up:
//   3 --- 2
//   |   / |     z
//   | /   |     ^
//   0 --- 1     +--> x
Mesh FlatQuad() {
  Mesh m("quad");
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
  // Winding decides the facing: for corners a, b, c the normal is (b - a) x (c - a). For 0, 2, 1
  // that is (1, 0, 1) x (1, 0, 0) = (0, 1, 0).
  m.SetTriangles({0, 2, 1, 0, 3, 2});
  return m;
}

void ExpectVec3Near(const Vec3& got, const Vec3& want, float tol = 1e-6f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

TEST(Mesh, RecalculateNormals_FlatQuadFacesUp) {
  Mesh m = FlatQuad();
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  for (const Vec3& n : m.normals()) ExpectVec3Near(n, {0, 1, 0});
}

TEST(Mesh, RecalculateNormals_AveragesFaceNormalsAtSharedVertex) {
  // Two triangles folded along the edge 0-1: one facing +y, one facing -z.
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  m.SetTriangles({0, 2, 1, 0, 3, 1});
  m.RecalculateNormals();
  const float h = std::sqrt(0.5f);
  // Both triangles have area one half and equal angles at the shared corners, so their normals +y
  // and -z count equally and the normalized sum is (0, h, -h).
  ExpectVec3Near(m.normals()[0], {0, h, -h});
  ExpectVec3Near(m.normals()[1], {0, h, -h});
  ExpectVec3Near(m.normals()[2], {0, 1, 0});
  ExpectVec3Near(m.normals()[3], {0, 0, -1});
}

TEST(Mesh, RecalculateNormals_UnusedVertexGetsZero) {
  Mesh m = FlatQuad();
  // The triangles from FlatQuad stay, and none of them names vertex 4. Its normal must be zero,
  // not the NaN that normalizing a zero sum could give.
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {5, 5, 5}});
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 5u);
  ExpectVec3Near(m.normals()[4], {0, 0, 0});
}

TEST(Mesh, RecalculateBounds_CoversAllVertices) {
  Mesh m;
  m.SetVertices({{-1, 2, 3}, {4, -5, 6}, {0, 0, -7}});
  m.RecalculateBounds();
  ExpectVec3Near(m.bounds().min(), {-1, -5, -7});
  ExpectVec3Near(m.bounds().max(), {4, 2, 6});
  ExpectVec3Near(m.bounds().center, {1.5f, -1.5f, -0.5f});
}

TEST(Mesh, RecalculateBounds_IgnoresNonFiniteVertices) {
  Mesh m;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A vertex with one bad coordinate is left out whole: if the zeros beside the NaN or infinity
  // counted, the minimum would drop from 1 to 0.
  m.SetVertices({{nan, 0, 0}, {1, 1, 1}, {2, 3, 4}, {std::numeric_limits<float>::infinity(), 0, 0}});
  m.RecalculateBounds();
  ExpectVec3Near(m.bounds().min(), {1, 1, 1});
  ExpectVec3Near(m.bounds().max(), {2, 3, 4});
}

TEST(Mesh, Bounds_EncapsulateAndContains) {
  Bounds b = Bounds::FromMinMax({0, 0, 0}, {1, 1, 1});
  // Points on the faces are inside: here y is at the maximum and z at the minimum.
  EXPECT_TRUE(b.Contains({0.5f, 1, 0}));
  EXPECT_FALSE(b.Contains({1.5f, 0.5f, 0.5f}));
  b.Encapsulate({2, -1, 0.5f});
  ExpectVec3Near(b.min(), {0, -1, 0});
  ExpectVec3Near(b.max(), {2, 1, 1});
  EXPECT_TRUE(b.Contains({1.5f, 0.5f, 0.5f}));
}

TEST(Mesh, SetTriangles_BeforeVerticesIsKeptAndValidOnceVerticesArrive) {
  Mesh m;
  // With no vertices yet there is nothing to check the indices against, so both triangles are kept
  // as given.
  m.SetTriangles({0, 2, 1, 0, 3, 2});
  EXPECT_EQ(m.triangleCount(), 2);
  EXPECT_FALSE(m.IsValid());
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
  EXPECT_TRUE(m.IsValid());
  EXPECT_EQ(m.triangleCount(), 2);
}

TEST(Mesh, SetVertices_ShorterListMakesMeshInvalidUntilTrianglesAreSetAgain) {
  Mesh m = FlatQuad();
  // Shortening the vertex list does not touch the triangles, so 0, 3, 2 now names a vertex that is
  // gone.
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
  EXPECT_FALSE(m.IsValid());
  EXPECT_EQ(m.triangleCount(), 2);
  m.RecalculateNormals();  // must skip the triangle naming vertex 3
  ExpectVec3Near(m.normals()[0], {0, 1, 0});
  // Unlike before the vertices arrive, setting triangles now drops the one that does not fit,
  // which leaves 0, 2, 1 and a valid mesh.
  m.SetTriangles({0, 2, 1, 0, 3, 2});
  EXPECT_TRUE(m.IsValid());
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 2, 1}));
}

TEST(Mesh, SetTriangles_DropsTrailingPartialTriangle) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
  m.SetTriangles({0, 2, 1, 0, 1});
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 2, 1}));
  EXPECT_TRUE(m.IsValid());
}

TEST(Mesh, IsValid_RejectsNegativeIndex) {
  Mesh m;
  // Set before the vertices so that the bad index stays in the list for IsValid to find.
  m.SetTriangles({0, -1, 1});
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
  EXPECT_FALSE(m.IsValid());
}

TEST(Mesh, Version_BumpsOnEveryChange) {
  Mesh m;
  auto v = m.version();
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
  EXPECT_GT(m.version(), v);
  // The version is read again before each change, so every call must raise it by itself; by how
  // much is left open.
  v = m.version();
  m.SetTriangles({0, 2, 1});
  EXPECT_GT(m.version(), v);
  v = m.version();
  m.RecalculateNormals();
  EXPECT_GT(m.version(), v);
  v = m.version();
  m.RecalculateBounds();
  EXPECT_GT(m.version(), v);
  v = m.version();
  m.SetUV({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_GT(m.version(), v);
  v = m.version();
  m.Clear();
  EXPECT_GT(m.version(), v);
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_EQ(m.triangleCount(), 0);
}

TEST(Mesh, SetVertices_NewCountClearsNormals) {
  Mesh m = FlatQuad();
  m.RecalculateNormals();
  // Four vertices replace four, so the normals still match one to one and are kept. The next call
  // changes the count, and stale normals would no longer line up.
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});
  EXPECT_EQ(m.normals().size(), 4u);
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
  EXPECT_TRUE(m.normals().empty());
}

TEST(Mesh, RecalculateTangents_FollowUvDirection) {
  Mesh m = FlatQuad();
  // u runs along +x, v along +z.
  m.SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  m.RecalculateNormals();
  m.RecalculateTangents();
  ASSERT_EQ(m.tangents().size(), 4u);
  for (const Vec4& t : m.tangents()) {
    ExpectVec3Near(Vec3(t), {1, 0, 0}, 1e-5f);
    // Only the size of w is fixed here; either sign is accepted.
    EXPECT_EQ(std::abs(t.w), 1.0f);
  }
}

TEST(Mesh, RecalculateTangents_WithoutUvArePerpendicularUnitVectors) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  // Three faces meeting at the origin give slanted vertex normals, (1, 1, 1) / sqrt(3) at vertex
  // 0, so one fixed axis would not be perpendicular to all of them.
  m.SetTriangles({0, 1, 2, 0, 2, 3, 0, 3, 1});
  m.RecalculateTangents();  // computes the missing normals first
  ASSERT_EQ(m.tangents().size(), 4u);
  ASSERT_EQ(m.normals().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    Vec3 t(m.tangents()[i]);
    EXPECT_NEAR(glm::length(t), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(t, m.normals()[i]), 0.0f, 1e-5f);
  }
}

}  // namespace
