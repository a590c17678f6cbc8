#include "content/arena.hpp"

#include "content/floor_mesh.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

namespace Content {
namespace {
void DefineLayers() {
  Layers::Define(4, kWaterLayer);
  Layers::Define(8, kBoardLayer);
  Layers::Define(9, kHoleLayer);
  Layers::Define(10, kCharacterLayer);
  Layers::Define(11, kPropLayer);
  Layers::Define(12, kSplinterLayer);
}

GameObject& MeshObject(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
  GameObject& go = s.CreateObject(name);
  go.AddComponent<MeshFilter>().mesh = std::move(mesh);
  go.AddComponent<MeshRenderer>().sharedMaterial = std::move(mat);
  return go;
}
}  // namespace

void BuildArena(Scene& s) {
  DefineLayers();

  GameObject& plane = MeshObject(s, "Plane", MakeFloorMesh(10, 10),
                                 Material::Make("Floor", {0.96f, 0.93f, 0.86f, 1}));
  plane.layer = Layers::NameToLayer(kBoardLayer);

  GameObject& water = MeshObject(s, "Water", MakeFloorMesh(200, 20),
                                 Material::Make("Water", {0.2f, 0.55f, 0.85f, 1}, Material::Shading::Water));
  water.layer = Layers::NameToLayer(kWaterLayer);
  water.transform().SetPosition({0, -2, 0});

  GameObject& cam = s.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  cam.transform().SetPosition({0, 18, -14});
  cam.transform().SetRotation(Rotation::Euler(52, 0, 0));
}
}  // namespace Content
