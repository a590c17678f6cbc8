#pragma once
// A navigation mesh: the walkable part of some ground for an agent of a given size, with
// nearest-point and shortest-path queries.
#include "platform/math/vec.hpp"

#include <memory>
#include <string>
#include <vector>

struct NavMeshSettings {
  float agentRadius = 0.4f;
  float agentHeight = 2;
  /// Highest step the agent walks up.
  float agentMaxClimb = 0.4f;
  /// Steepest walkable slope, degrees.
  float agentMaxSlope = 45;
  /// Voxel size across and up; smaller follows the ground closer and builds slower.
  float cellSize = 0.25f;
  float cellHeight = 0.1f;
};

class NavMesh {
 public:
  /// Builds from up-facing triangles in world space. Nothing, with `error` set, when the
  /// input is empty or holds no walkable surface.
  static std::unique_ptr<NavMesh> Build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                                        const NavMeshSettings& settings, std::string& error);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  /// The nearest point of the mesh within `maxDistance` of p.
  bool SamplePosition(const Vec3& p, float maxDistance, Vec3& hit) const;
  /// The corners of the shortest path over the mesh from `from` to `to`, both first brought
  /// onto the mesh (the end to the nearest reachable point); false when either is off it.
  bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;
  int polygonCount() const;

 private:
  struct Impl;
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
