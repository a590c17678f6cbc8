#pragma once
// GPU copies of the scene's meshes (positions and normals), rebuilt when a mesh's version
// moves, plus the side walls of plates, and dropped once the mesh is gone.
#include "platform/mesh/mesh.hpp"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

class GpuMeshCache {
 public:
  struct Buffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;  // indices
  };
  struct Entry {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = 0;
    Buffers surface;
    Buffers rim;
    float rimDepth = 0;
    std::uint64_t lastUsed = 0;
  };

  GpuMeshCache() = default;
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;
  ~GpuMeshCache();

  /// The buffers for `mesh`, uploaded or refreshed as needed; with `rimDepth` > 0 the plate
  /// walls of that depth (in the mesh's own units) come with it.
  const Entry& Get(const std::shared_ptr<Mesh>& mesh, float rimDepth);
  /// Once a frame: frees the buffers of meshes that are gone or were not drawn for a while.
  void EndFrame();
  std::size_t size() const { return entries_.size(); }

 private:
  static void Upload(Buffers& b, const float* vertices, std::size_t floatCount, const std::uint32_t* indices,
                     std::size_t indexCount);
  static void Free(Buffers& b);

  std::unordered_map<const Mesh*, Entry> entries_;
  std::uint64_t frame_ = 0;
};
