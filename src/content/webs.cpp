#include "content/webs.hpp"

#include "characters/web.hpp"
#include "content/objects.hpp"
#include "content/shapes.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/ui/world_text.hpp"

#include <algorithm>
#include <cmath>

namespace Content {
namespace {
// A dome of strands over a rider: apex 1.6 above the object's origin, rim of radius 0.65.
// The thrower lays the web flat with a pitch of 90 degrees, which turns the object's -z
// axis up: the net is built with its apex along -z.
std::shared_ptr<Mesh> NetMesh() {
  constexpr int kMeridians = 8;
  constexpr float kHeight = 1.6f, kRadius = 0.65f, kStrand = 0.045f;
  auto at = [](float radius, float height, float angle) {
    // Apex up (+y) in the rider's frame is -z in the web's own frame.
    return Vec3(radius * std::cos(angle), radius * std::sin(angle), -height);
  };
  auto radiusAt = [](float height) { return kRadius * std::sqrt(std::max(0.0f, 1 - (height / kHeight) * (height / kHeight))); };
  ShapeBuilder b;
  for (int m = 0; m < kMeridians; ++m) {
    float a = 6.2831853f * static_cast<float>(m) / kMeridians;
    std::vector<Vec3> strand;
    for (int k = 0; k <= 6; ++k) {
      float height = kHeight * static_cast<float>(k) / 6;
      strand.push_back(at(radiusAt(height) + 0.02f, height, a));
    }
    b.Strand(strand, kStrand, false);
  }
  for (float height : {0.1f, 0.55f, 1.0f, 1.35f}) {
    std::vector<Vec3> ring;
    for (int m = 0; m < 16; ++m) ring.push_back(at(radiusAt(height) + 0.03f, height, 6.2831853f * static_cast<float>(m) / 16));
    b.Strand(ring, kStrand, true);
  }
  return b.Done("Net");
}
}  // namespace

WebTemplates MakeWebTemplates(Scene& s) {
  WebTemplates t;
  auto silk = Material::Make("Silk", {0.96f, 0.97f, 1.0f, 1});
  silk->emission = {1, 1, 1, 0.35f};
  GameObject& web = MeshObject(s, "Web", NetMesh(), silk, nullptr, true);
  web.GetComponent<MeshRenderer>()->castShadows = false;
  web.AddComponent<Web>();
  auto& thread = web.AddComponent<LineRenderer>();
  thread.sharedMaterial = Material::Make("Thread", {1, 1, 1, 0.85f}, Material::Shading::Unlit);
  thread.width = 0.05f;
  t.web = &web;

  GameObject& countdown = s.CreateTemplate("CountDown");
  auto& text = countdown.AddComponent<WorldText>();
  text.size = 1.1f;
  text.color = {1, 0.93f, 0.35f, 1};
  text.outlineColor = {0.1f, 0.05f, 0.2f, 0.9f};
  t.countdown = &countdown;
  return t;
}
}  // namespace Content
