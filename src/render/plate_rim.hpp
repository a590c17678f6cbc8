#pragma once
// The rim of a flat plate: its boundary edges (edges only one triangle uses, so the outline
// and the rims of cut holes) extruded down into side walls, so holes look cut through a
// plate rather than painted on a sheet.
#include "platform/math/vec.hpp"

#include <cstdint>
#include <vector>

class Mesh;

struct RimMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;  // facing out of the plate, one per position
  std::vector<std::uint32_t> indices;
  void Clear() {
    positions.clear();
    normals.clear();
    indices.clear();
  }
};

class PlateRim {
 public:
  /// An edge used by exactly one triangle, oriented as that triangle runs, with the
  /// triangle's third corner (which lies inside the plate).
  struct Edge {
    Vec3 a, b, inside;
  };
  /// The mesh's side edges matched by exact position (Utils::GetSideEdgesByPosition), so
  /// split vertices along a seam still pair up; in the order their triangles come.
  static std::vector<Edge> BoundaryEdges(const Mesh& mesh);
  /// One quad per boundary edge hanging `depth` below it (along the opposite of its
  /// triangle's facing), wound and lit facing away from the plate; with `lip` > 0 also a
  /// strip that wide on the top along the edge, so the rim shows from every side.
  static void BuildWalls(const Mesh& mesh, float depth, RimMesh& out, float lip = 0);
};
