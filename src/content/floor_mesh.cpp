#include "content/floor_mesh.hpp"

namespace Content {
std::shared_ptr<Mesh> MakeFloorMesh(float size, int cells) {
  auto mesh = std::make_shared<Mesh>("Floor");
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  std::vector<int> t;
  int n = cells + 1;
  float half = size * 0.5f;
  for (int iz = 0; iz < n; ++iz)
    for (int ix = 0; ix < n; ++ix) {
      float fx = static_cast<float>(ix) / cells, fz = static_cast<float>(iz) / cells;
      v.emplace_back(-half + fx * size, 0.0f, -half + fz * size);
      uv.emplace_back(fx, fz);
    }
  for (int iz = 0; iz < cells; ++iz)
    for (int ix = 0; ix < cells; ++ix) {
      int a = iz * n + ix, b = a + 1, c = a + n, d = c + 1;
      // Walk z before x so (second - first) x (third - first) points up.
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  mesh->SetVertices(std::move(v));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(t));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}
}  // namespace Content
