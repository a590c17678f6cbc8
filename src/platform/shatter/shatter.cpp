#include "platform/shatter/shatter.hpp"

#include "platform/math/random.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/convex_hull_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

#include <algorithm>
#include <cmath>

namespace {
// x and z in [-1, 1], y in [yLow, 1], drawn in that order (argument order is unspecified).
Vec3 RandomVector(float yLow) {
  const float x = Random::Range(-1.0f, 1.0f);
  const float y = Random::Range(yLow, 1.0f);
  const float z = Random::Range(-1.0f, 1.0f);
  return {x, y, z};
}
}  // namespace

Shatter::Shatter(const Shatter& other)
    : Component(other),
      preCalculate(other.preCalculate),
      breakSoundName(other.breakSoundName),
      onBreakSound(other.onBreakSound),
      countX(other.countX),
      countZ(other.countZ),
      thickness(other.thickness),
      jitter(other.jitter),
      pushSpeed(other.pushSpeed),
      spinSpeed(other.spinSpeed),
      massPerArea(other.massPerArea) {}

void Shatter::Start() {
  if (preCalculate) PreCalculate();
}

std::vector<Vec3> Shatter::WorldTriangles(const Mesh& mesh) const {
  const glm::mat4 m = transform().localToWorldMatrix();
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  std::vector<Vec3> out;
  out.reserve(t.size());
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    bool inRange = true;
    for (std::size_t k = 0; k < 3; ++k) inRange = inRange && t[i + k] >= 0 && t[i + k] < mesh.vertexCount();
    if (!inRange) continue;
    for (std::size_t k = 0; k < 3; ++k) out.push_back(Vec3(m * Vec4(v[static_cast<std::size_t>(t[i + k])], 1)));
  }
  return out;
}

bool Shatter::CacheMatches(const Mesh* mesh, std::uint64_t version, const glm::mat4& placement, Vec3& shift) const {
  if (!cached_ || mesh != cachedMesh_ || version != cachedVersion_) return false;
  // A piece that only moved (it shakes before it breaks) keeps its splinters, shifted.
  for (int c = 0; c < 3; ++c)
    if (placement[c] != cachedPlacement_[c]) return false;
  shift = Vec3(placement[3]) - Vec3(cachedPlacement_[3]);
  return true;
}

bool Shatter::preCalculated() const {
  auto* filter = GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
  Vec3 shift;
  return mesh && CacheMatches(mesh, mesh->version(), transform().localToWorldMatrix(), shift);
}

void Shatter::PreCalculate() {
  auto* filter = GetComponent<MeshFilter>();
  splinters_.clear();
  cached_ = false;
  if (!filter || !filter->mesh) return;
  const Mesh& mesh = *filter->mesh;
  splinters_ = SplinterCutter::Cut(WorldTriangles(mesh), countX, countZ, thickness, jitter);
  cachedMesh_ = &mesh;
  cachedVersion_ = mesh.version();
  cachedPlacement_ = transform().localToWorldMatrix();
  cached_ = true;
}

std::vector<GameObject*> Shatter::Break() {
  if (broken_) return {};
  broken_ = true;
  GameObject& piece = gameObject();
  Scene& s = scene();

  auto* filter = GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
  Vec3 shift(0);
  if (mesh && !CacheMatches(mesh, mesh->version(), transform().localToWorldMatrix(), shift)) {
    PreCalculate();
    shift = Vec3(0);
  }
  std::vector<SplinterShape> shapes = mesh ? std::move(splinters_) : std::vector<SplinterShape>{};
  splinters_.clear();
  cached_ = false;

  // The piece stops being a surface: nothing drawn, nothing to stand on.
  std::shared_ptr<Material> material;
  if (auto* renderer = GetComponent<MeshRenderer>()) {
    material = renderer->sharedMaterial;
    s.DestroyImmediate(*renderer);
  }
  if (filter) filter->mesh.reset();
  for (Collider* c : piece.GetComponents<Collider>()) s.DestroyImmediate(*c);

  int layer = Layers::NameToLayer("Splinter");
  if (layer < 0) layer = 0;
  std::vector<GameObject*> out;
  out.reserve(shapes.size());
  for (SplinterShape& shape : shapes) {
    GameObject& go = s.CreateObject("Splinter");
    go.layer = layer;
    go.SetActive(false);  // fields first, then Awake
    go.transform().SetPosition(shape.position + shift);
    auto m = std::make_shared<Mesh>("Splinter");
    m->SetVertices(std::move(shape.vertices));
    m->SetTriangles(std::move(shape.triangles));
    m->RecalculateNormals();
    m->RecalculateBounds();
    go.AddComponent<MeshFilter>().mesh = std::move(m);
    go.AddComponent<MeshRenderer>().SetMaterial(material);
    go.AddComponent<ConvexHullCollider>().points = std::move(shape.hullPoints);
    auto& body = go.AddComponent<Rigidbody>();
    body.mass = std::max(shape.topArea * massPerArea, 1e-3f);
    body.SetVelocity(RandomVector(0.0f) * pushSpeed);
    body.SetAngularVelocity(RandomVector(-1.0f) * spinSpeed);
    go.SetActive(true);
    out.push_back(&go);
  }
  if (onBreakSound) onBreakSound(piece);
  return out;
}
