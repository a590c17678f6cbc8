/*
 * Measures scene objects on screen and in the world, and drops marker cubes for debugging. The box
 * routines share one test of whether an object has something to draw, so a renderer without a
 * filled mesh counts as absent in all of them. Each has its own fallback for that case: a zero
 * box, a box seeded from a child, or an empty box at the object's position.
 */
#include "util/scene_utils.hpp"

#include "platform/input/input.hpp"
#include "platform/log/debug.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

#include <algorithm>

namespace {
// Returns the renderer only when a mesh filter on the same object holds a mesh with at least one
// vertex; otherwise null.
const MeshRenderer* DrawnMesh(const GameObject& go) {
  const auto* r = go.GetComponent<MeshRenderer>();
  if (!r) return nullptr;
  const auto* f = go.GetComponent<MeshFilter>();
  return f && f->mesh && f->mesh->vertexCount() > 0 ? r : nullptr;
}

// Both boxes are aligned to the axes, so taking in two opposite corners takes in the whole other
// box.
void Encapsulate(Bounds& box, const Bounds& other) {
  box.Encapsulate(other.min());
  box.Encapsulate(other.max());
}
}  // namespace

namespace Utils {
std::string FullPath(const Transform& t) { return t.gameObject().path(); }

Vec4 GetScreenBox(const GameObject& go) {
  const Camera* cam = Camera::main();
  const MeshRenderer* r = DrawnMesh(go);
  if (!cam || !r) {
    Debug::Log("GetScreenBox: {0} needs a main camera and a drawn mesh", LogText(go));
    return Vec4(0);
  }
  const Bounds b = r->bounds();
  const Vec3 lo = b.min(), hi = b.max();
  // Starting from inverted infinities lets the first corner set both limits.
  Vec2 smin(INFINITY), smax(-INFINITY);
  for (int k = 0; k < 8; ++k) {
    // Each bit of k picks the low or high side of one axis: k = 5 (binary 101) is hi.x, lo.y,
    // hi.z. The result encloses the projected world box, so it can be larger than the mesh's own
    // outline.
    Vec3 corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
    Vec3 s = cam->WorldToScreenPoint(corner, Input::screenSize());
    smin = glm::min(smin, Vec2(s.x, s.y));
    smax = glm::max(smax, Vec2(s.x, s.y));
  }
  return {smin.x, smin.y, smax.x, smax.y};
}

GameObject& DebugObjects(const std::vector<Vec3>& points) {
  Scene& scene = Scene::Current();
  GameObject& root = scene.CreateObject("Debug");
  // One unit cube serves all markers; the local scale below brings each down to 0.1.
  auto cube = Primitives::Box(Vec3(1));
  for (const Vec3& p : points) {
    GameObject& marker = scene.CreateObject("Cube");
    marker.transform().SetParent(&root.transform(), false);
    marker.transform().SetPosition(p);
    marker.transform().SetLocalScale(Vec3(0.1f));
    marker.AddComponent<MeshFilter>().mesh = cube;
    marker.AddComponent<MeshRenderer>();
  }
  return root;
}

Bounds GetChildrenBounds(const GameObject& g) {
  const auto& children = g.transform().children();
  if (children.empty()) return {};
  // The seed stays inside the result even if the first child draws nothing. With no drawn mesh
  // below, the box is that single point.
  Bounds box{children.front()->position(), Vec3(0)};
  // The search can also return g's own renderer, so the loop skips it by comparing objects.
  for (const MeshRenderer* r : g.GetComponentsInChildren<MeshRenderer>())
    if (&r->gameObject() != &g && DrawnMesh(r->gameObject())) Encapsulate(box, r->bounds());
  return box;
}

Bounds GetSelfBounds(const GameObject& g) {
  if (const MeshRenderer* r = DrawnMesh(g)) return r->bounds();
  return {g.transform().position(), Vec3(0)};
}
}  // namespace Utils
