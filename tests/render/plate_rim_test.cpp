#include "render/plate_rim.hpp"

#include "platform/mesh/mesh.hpp"

#include <gtest/gtest.h>

namespace {
// Triangles go in first, so that a broken index stays in the mesh as it is.
Mesh Make(const std::vector<Vec3>& vertices, const std::vector<int>& triangles) {
  Mesh m;
  m.SetTriangles(triangles);
  m.SetVertices(vertices);
  return m;
}

// An up-facing square of side 2 centred at the origin, as two triangles sharing a diagonal.
//   z
//   ^  3 ---- 2
//   |  |   /  |
//   |  | /    |
//   |  0 ---- 1   -> x
const std::vector<Vec3> kSquare = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
const std::vector<int> kSquareTris = {0, 2, 1, 0, 3, 2};

TEST(PlateRim, TheOutlineOfASquareIsItsFourSides) {
  auto edges = PlateRim::BoundaryEdges(Make(kSquare, kSquareTris));
  EXPECT_EQ(edges.size(), 4u);
  for (const auto& e : edges) {
    // No boundary edge is the shared diagonal.
    bool diagonal = (Vectors::Exact(e.a, kSquare[0]) && Vectors::Exact(e.b, kSquare[2])) ||
                    (Vectors::Exact(e.a, kSquare[2]) && Vectors::Exact(e.b, kSquare[0]));
    EXPECT_FALSE(diagonal);
  }
}

TEST(PlateRim, SplitVerticesAlongASeamStillPairUpByPosition) {
  // The same square with each triangle owning its own three vertices.
  std::vector<Vec3> v = {kSquare[0], kSquare[2], kSquare[1], kSquare[0], kSquare[3], kSquare[2]};
  std::vector<int> t = {0, 1, 2, 3, 4, 5};
  EXPECT_EQ(PlateRim::BoundaryEdges(Make(v, t)).size(), 4u);
}

TEST(PlateRim, APlateWithAHoleHasAnOuterAndAnInnerOutline) {
  // A 3 x 3 grid of unit cells with the middle cell left out.
  std::vector<Vec3> v;
  for (int z = 0; z <= 3; ++z)
    for (int x = 0; x <= 3; ++x) v.push_back({static_cast<float>(x), 0, static_cast<float>(z)});
  std::vector<int> t;
  for (int z = 0; z < 3; ++z)
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && z == 1) continue;
      int a = z * 4 + x, b = a + 1, c = a + 5, d = a + 4;
      t.insert(t.end(), {a, c, b, a, d, c});
    }
  auto edges = PlateRim::BoundaryEdges(Make(v, t));
  EXPECT_EQ(edges.size(), 12u + 4u);
}

TEST(PlateRim, WallsHangDownAndFaceAwayFromThePlate) {
  RimMesh rim;
  PlateRim::BuildWalls(Make(kSquare, kSquareTris), 0.5f, rim);
  ASSERT_EQ(rim.positions.size(), 16u);
  ASSERT_EQ(rim.indices.size(), 24u);
  float lowest = 0;
  for (const Vec3& p : rim.positions) lowest = std::min(lowest, p.y);
  EXPECT_FLOAT_EQ(lowest, -0.5f);
  for (std::size_t i = 0; i < rim.indices.size(); i += 3) {
    const Vec3& a = rim.positions[rim.indices[i]];
    const Vec3& b = rim.positions[rim.indices[i + 1]];
    const Vec3& c = rim.positions[rim.indices[i + 2]];
    Vec3 n = rim.normals[rim.indices[i]];
    Vec3 centre = (a + b + c) / 3.0f;
    EXPECT_GT(glm::dot(n, Vec3(centre.x, 0, centre.z)), 0) << "wall normal points into the plate";
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0) << "wall wound against its normal";
  }
}

TEST(PlateRim, LipLiesOnTheTopInsideTheEdge) {
  RimMesh rim;
  PlateRim::BuildWalls(Make(kSquare, kSquareTris), 0.4f, rim, 0.1f);
  ASSERT_EQ(rim.positions.size(), 32u);  // a wall and a lip per edge
  int lipCorners = 0;
  for (std::size_t i = 0; i < rim.positions.size(); ++i) {
    if (rim.normals[i] != Vec3(0, 1, 0)) continue;
    ++lipCorners;
    const Vec3& p = rim.positions[i];
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 0.01f);
    float reach = std::max(std::fabs(p.x), std::fabs(p.z));
    EXPECT_LE(reach, 1.0f + 1e-6f);
    EXPECT_GE(reach, 0.9f - 1e-6f);
  }
  EXPECT_EQ(lipCorners, 16);
}

TEST(PlateRim, SliversAndBrokenIndicesAddNoWalls) {
  std::vector<Vec3> v = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  RimMesh rim;
  PlateRim::BuildWalls(Make(v, {0, 1, 2}), 0.3f, rim);
  EXPECT_TRUE(rim.positions.empty());
  PlateRim::BuildWalls(Make(kSquare, {0, 2, 9}), 0.3f, rim);
  EXPECT_TRUE(rim.positions.empty());
}
}  // namespace
