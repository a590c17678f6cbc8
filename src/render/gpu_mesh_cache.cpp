/*
 * Keeps one GPU copy per mesh, keyed by the mesh's address. Get compares the entry's weak pointer
 * and version with the live mesh, uploads the surface again when either differs, and builds side
 * walls only for a positive depth the entry does not already hold. EndFrame advances the counter
 * that Get stamps on entries and drops those gone stale. The destructor deletes GL objects, so the
 * context must outlive the cache.
 */
#include "render/gpu_mesh_cache.hpp"

#include "render/plate_rim.hpp"

#include <cmath>
#include <vector>

namespace {
constexpr std::uint64_t kKeepUnusedFrames = 90;
// Width of the darker strip along a plate's edges, relative to its depth.
constexpr float kLipPerDepth = 0.25f;

// Interleaved position and normal. Meshes without one normal per vertex get averaged face
// normals here, so every mesh is lit.
void Interleave(const Mesh& m, std::vector<float>& out) {
  const auto& v = m.vertices();
  std::vector<Vec3> normals = m.normals();
  if (normals.size() != v.size()) {
    normals.assign(v.size(), Vec3(0));
    const auto& t = m.triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      auto a = static_cast<std::size_t>(t[i]), b = static_cast<std::size_t>(t[i + 1]),
           c = static_cast<std::size_t>(t[i + 2]);
      // A negative index becomes a huge unsigned value, so this one comparison rejects both ends
      // of the range.
      if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
      // The product is left unnormalized: its length is twice the triangle's area, so larger faces
      // weigh more in the average.
      Vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
    for (Vec3& n : normals) n = Vectors::Normalized(n);
  }
  out.clear();
  out.reserve(v.size() * 6);
  for (std::size_t i = 0; i < v.size(); ++i) {
    out.insert(out.end(), {v[i].x, v[i].y, v[i].z, normals[i].x, normals[i].y, normals[i].z});
  }
}
}  // namespace

GpuMeshCache::~GpuMeshCache() {
  for (auto& [key, e] : entries_) {
    Free(e.surface);
    Free(e.rim);
  }
}

void GpuMeshCache::Free(Buffers& b) {
  if (b.vao) glDeleteVertexArrays(1, &b.vao);
  if (b.vbo) glDeleteBuffers(1, &b.vbo);
  if (b.ibo) glDeleteBuffers(1, &b.ibo);
  b = {};
}

void GpuMeshCache::Upload(Buffers& b, const float* vertices, std::size_t floatCount, const std::uint32_t* indices,
                          std::size_t indexCount) {
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glEnableVertexAttribArray(0);
    // The layout matches the six floats written per vertex: a stride of 24 bytes, with the normal
    // 12 bytes in. The vertex array remembers it, so it is set up once.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  } else {
    // Binding the vertex array also restores its index buffer, but GL_ARRAY_BUFFER is not part of
    // that state and must be bound separately.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount * sizeof(float)), vertices, GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), indices,
               GL_STATIC_DRAW);
  // Unbinding keeps a later index buffer binding elsewhere from changing this vertex array.
  glBindVertexArray(0);
  b.count = static_cast<GLsizei>(indexCount);
}

const GpuMeshCache::Entry& GpuMeshCache::Get(const std::shared_ptr<Mesh>& mesh, float rimDepth) {
  Entry& e = entries_[mesh.get()];
  e.lastUsed = frame_;
  // A new mesh can be allocated at a dead one's address and even carry the same version. The
  // expired weak pointer tells them apart.
  bool sameMesh = e.mesh.lock() == mesh;
  bool fresh = sameMesh && e.version == mesh->version() && e.surface.vao;
  if (!fresh) {
    std::vector<float> verts;
    Interleave(*mesh, verts);
    std::vector<std::uint32_t> idx;
    idx.reserve(mesh->triangles().size());
    const auto n = static_cast<std::uint32_t>(mesh->vertexCount());
    const auto& t = mesh->triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      auto a = static_cast<std::uint32_t>(t[i]), b = static_cast<std::uint32_t>(t[i + 1]),
           c = static_cast<std::uint32_t>(t[i + 2]);
      if (a < n && b < n && c < n) idx.insert(idx.end(), {a, b, c});
    }
    Upload(e.surface, verts.data(), verts.size(), idx.data(), idx.size());
    e.mesh = mesh;
    e.version = mesh->version();
    e.rimDepth = -1;  // walls follow the new surface
  }
  // The -1 set after a surface upload differs from every positive depth by more than the
  // tolerance, so the walls are rebuilt too.
  if (rimDepth > 0 && std::fabs(e.rimDepth - rimDepth) > 1e-6f) {
    RimMesh rim;
    PlateRim::BuildWalls(*mesh, rimDepth, rim, rimDepth * kLipPerDepth);
    std::vector<float> verts;
    verts.reserve(rim.positions.size() * 6);
    for (std::size_t i = 0; i < rim.positions.size(); ++i) {
      const Vec3& p = rim.positions[i];
      const Vec3& nn = rim.normals[i];
      verts.insert(verts.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z});
    }
    Upload(e.rim, verts.data(), verts.size(), rim.indices.data(), rim.indices.size());
    e.rimDepth = rimDepth;
  }
  // The reference survives later insertions into the map, but not an EndFrame that erases this
  // entry.
  return e;
}

void GpuMeshCache::EndFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    Entry& e = it->second;
    // An entry last requested at frame 10 stays through frame 100 and is freed when the counter
    // reaches 101.
    if (e.mesh.expired() || frame_ - e.lastUsed > kKeepUnusedFrames) {
      Free(e.surface);
      Free(e.rim);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}
