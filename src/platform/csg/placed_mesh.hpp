#pragma once
// An operand of the mesh boolean with its placement applied, in double precision.
#include "platform/mesh/mesh.hpp"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

struct Placement;

class PlacedMesh {
 public:
  /// A flat operand: the one height of its vertices and the way its triangles face.
  struct Flat {
    double height = 0;
    bool facesUp = true;
  };

  std::vector<glm::dvec3> points;
  /// Three indices into `points` per triangle, facing along (b - a) x (c - a).
  std::vector<int> triangles;

  /// Applies scale, rotation (normalised) and translation. A mirroring scale reverses every
  /// triangle so that faces keep pointing the way they did. The mesh must be valid.
  static PlacedMesh Place(const Mesh& mesh, const Placement& placement);

  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
  bool empty() const { return triangles.empty(); }

  /// True when every point is finite and within +-limit.
  bool InRange(double limit) const;
  /// Lower and upper corner of the points' box.
  std::pair<glm::dvec3, glm::dvec3> Box() const;

  /// True when every edge, matched by position, is walked as often one way as the other.
  bool IsClosed() const;
  /// True when all points lie in one plane (or on a line, or at one point).
  bool IsCoplanar() const;
  /// Volume enclosed by a closed surface; negative when its faces point inward.
  double SignedVolume() const;
  void ReverseFaces();

  /// When every point is within `tolerance` of one height and every triangle that is not
  /// a sliver faces the same way (up or down), that height and facing.
  std::optional<Flat> FindFlat(double tolerance) const;

  /// True when the triangle's turn in (x, z), `turn` = y of (b - a) x (c - a), is small
  /// enough that rounding its corners to float could have flipped it.
  static bool IsSliver(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, double turn);

  /// The float mesh: only vertices that a triangle uses, in first-use order; normals and
  /// bounds computed.
  Mesh ToMesh(const std::string& name) const;
  /// The same for triangles `which` over these points (the other side of a split, say).
  Mesh ToMesh(const std::vector<int>& which, const std::string& name) const;
  /// The float mesh with every vertex in its place and `uv` carried over; normals and
  /// bounds computed.
  Mesh ToMeshAsIs(const std::string& name, const std::vector<Vec2>& uv) const;
};
