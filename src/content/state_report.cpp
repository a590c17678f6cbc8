#include "content/state_report.hpp"

#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/scene.hpp"

namespace Content {
void ReportState(Scene& scene, nlohmann::ordered_json& state) {
  if (GameObject* plane = scene.Find("Plane"))
    if (auto* f = plane->GetComponent<MeshFilter>(); f && f->mesh)
      state["floor"] = {{"vertices", f->mesh->vertexCount()}, {"triangles", f->mesh->triangleCount()}};
}
}  // namespace Content
