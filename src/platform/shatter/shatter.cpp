/*
 * Splits a break into two stages: a cut whose result waits in cache_, and the break that uses it
 * up. The cut may run ahead, from Start or a caller. Break tests the cache against the mesh and
 * its placement, cuts again if it is stale, strips the piece of what draws and carries it, and
 * builds one object per splinter. The broken flag is never cleared here, so a piece breaks once.
 */
#include "platform/shatter/shatter.hpp"

#include "platform/math/random.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/convex_hull_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/game_object.hpp"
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

void Shatter::Start() {
  if (preCalculate) PreCalculate();
}

// Gives three world points per triangle. A triangle with an index out of range is dropped whole,
// so the result keeps to groups of three, which SplinterCutter::Cut relies on.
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

// Compares the rotation and scale columns exactly but lets the translation differ. With a cut made
// at x = 2 and the piece now at x = 2.5, shift is (0.5, 0, 0). On false, shift is left unwritten.
bool Shatter::CacheMatches(const Mesh* mesh, std::uint64_t version, const glm::mat4& placement, Vec3& shift) const {
  if (!cache_->valid || mesh != cache_->mesh || version != cache_->version) return false;
  // A piece that only moved (it shakes before it breaks) keeps its splinters, shifted.
  for (int c = 0; c < 3; ++c)
    if (placement[c] != cache_->placement[c]) return false;
  shift = Vec3(placement[3]) - Vec3(cache_->placement[3]);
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
  // The old cut is dropped before the mesh is looked at, so an object without a mesh ends with an
  // invalid cache rather than a stale one.
  cache_->splinters.clear();
  cache_->valid = false;
  if (!filter || !filter->mesh) return;
  const Mesh& mesh = *filter->mesh;
  cache_->splinters = SplinterCutter::Cut(WorldTriangles(mesh), countX, countZ, thickness, jitter);
  cache_->mesh = &mesh;
  cache_->version = mesh.version();
  cache_->placement = transform().localToWorldMatrix();
  cache_->valid = true;
}

std::vector<GameObject*> Shatter::Break() {
  if (cache_->broken) return {};
  // Set before any work, so a call made from within the break, for instance by onBreakSound,
  // returns at once.
  cache_->broken = true;
  GameObject& piece = gameObject();
  Scene& s = scene();

  auto* filter = GetComponent<MeshFilter>();
  const Mesh* mesh = filter ? filter->mesh.get() : nullptr;
  Vec3 shift(0);
  if (mesh && !CacheMatches(mesh, mesh->version(), transform().localToWorldMatrix(), shift)) {
    PreCalculate();
    // The new cut was made at the current placement, so there is nothing left to shift.
    shift = Vec3(0);
  }
  std::vector<SplinterShape> shapes = mesh ? std::move(cache_->splinters) : std::vector<SplinterShape>{};
  cache_->splinters.clear();
  cache_->valid = false;

  // The piece stops being a surface: nothing drawn, nothing to stand on.
  std::shared_ptr<Material> material;
  bool drawRim = false, castShadows = true;
  if (auto* renderer = GetComponent<MeshRenderer>()) {
    // The look is copied out first, because the splinters need it after the renderer is destroyed.
    material = renderer->sharedMaterial;
    drawRim = renderer->drawRim;
    castShadows = renderer->castShadows;
    s.DestroyImmediate(*renderer);
  }
  if (filter) filter->mesh.reset();
  for (Collider* c : piece.GetComponents<Collider>()) s.DestroyImmediate(*c);

  std::vector<GameObject*> out;
  out.reserve(shapes.size());
  for (SplinterShape& shape : shapes) {
    GameObject& go = s.CreateObject("Splinter");
    go.layer = splinterLayer;
    go.SetActive(false);  // fields first, then Awake
    go.transform().SetPosition(shape.position + shift);
    auto m = std::make_shared<Mesh>("Splinter");
    m->SetVertices(std::move(shape.vertices));
    m->SetTriangles(std::move(shape.triangles));
    m->RecalculateNormals();
    m->RecalculateBounds();
    go.AddComponent<MeshFilter>().mesh = std::move(m);
    auto& renderer = go.AddComponent<MeshRenderer>();
    renderer.SetMaterial(material);
    renderer.drawRim = drawRim;
    renderer.castShadows = castShadows;
    go.AddComponent<ConvexHullCollider>().points = std::move(shape.hullPoints);
    auto& body = go.AddComponent<Rigidbody>();
    // The floor keeps tiny splinters from having almost no mass: an area of 0.0004 at 1 per unit
    // gives 0.001.
    body.mass = std::max(shape.topArea * massPerArea, 1e-3f);
    // With y drawn from 0 to 1, a positive pushSpeed never starts a splinter downwards.
    body.SetVelocity(RandomVector(0.0f) * pushSpeed);
    body.SetAngularVelocity(RandomVector(-1.0f) * spinSpeed);
    go.SetActive(true);
    out.push_back(&go);
  }
  if (onBreakSound) onBreakSound(piece);
  return out;
}
