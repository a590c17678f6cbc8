/*
 * Gives renderers their private materials and world boxes, and converts between world space and
 * screen pixels for cameras. Both kinds of renderer share one copy-on-first-use helper, which
 * replaces the shared pointer itself, so later reads of that field see the private copy. The two
 * pixel conversions scale by the same tangent and aspect ratio in opposite directions, so they
 * must change together.
 */
#include "platform/scene/camera.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>

namespace {
// A cloned renderer holds the same material pointer but starts with the flag false, so its first
// call copies again instead of recolouring the original's.
std::shared_ptr<Material> OwnCopy(std::shared_ptr<Material>& shared, bool& owns) {
  if (!owns) {
    shared = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>();
    owns = true;
  }
  return shared;
}
}  // namespace

Material& MeshRenderer::material() { return *materialPtr(); }
std::shared_ptr<Material> MeshRenderer::materialPtr() { return OwnCopy(sharedMaterial, ownsMaterial_); }

Bounds MeshRenderer::bounds() const {
  const Transform& t = transform();
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->mesh || filter->mesh->vertexCount() == 0) return {t.position(), Vec3(0)};
  return filter->mesh->bounds().Transformed(t.localToWorldMatrix());
}

Material& LineRenderer::material() { return *materialPtr(); }
std::shared_ptr<Material> LineRenderer::materialPtr() { return OwnCopy(sharedMaterial, ownsMaterial_); }

Camera* Camera::main() {
  Scene* s = Scene::CurrentOrNull();
  if (!s) return nullptr;
  for (GameObject* go : s->FindGameObjectsWithTag("MainCamera"))
    if (auto* c = go->GetComponent<Camera>(); c && c->enabled) return c;
  return nullptr;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  Vec3 eye = t.position();
  return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(const Vec2& pixel, const Vec2& screenSize) const {
  const Transform& t = transform();
  float w = screenSize.x > 0 ? screenSize.x : 1, h = screenSize.y > 0 ? screenSize.y : 1;
  float ndcX = pixel.x / w * 2 - 1;
  float ndcY = pixel.y / h * 2 - 1;
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // At 60 degrees on a 1920x1080 screen, the right edge (ndcX 1) gives x = 0.577 * 1.778, about
  // 1.03, at depth 1.
  Vec3 dirCam(ndcX * tanHalf * (w / h), ndcY * tanHalf, 1);
  return {t.position(), Vectors::Normalized(t.rotation() * dirCam)};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, const Vec2& screenSize) const {
  const Transform& t = transform();
  Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  float w = screenSize.x > 0 ? screenSize.x : 1, h = screenSize.y > 0 ? screenSize.y : 1;
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // At or behind the camera plane the division below would blow up or mirror the point, so the
  // pixel is a placeholder; callers must check z first.
  if (local.z <= 1e-6f) return {0, 0, local.z};
  float ndcX = local.x / (local.z * tanHalf * (w / h));
  float ndcY = local.y / (local.z * tanHalf);
  return {(ndcX + 1) * 0.5f * w, (ndcY + 1) * 0.5f * h, local.z};
}
