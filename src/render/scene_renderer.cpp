/*
 * Turns the scene's objects into per-frame draw lists and draws those lists with three GL
 * programs: meshes, backdrop and plain coloured triangles. RecordTransforms runs after a
 * simulation step and fills the history that MakeView and Gather later read to place the camera
 * and objects between two steps. Draw first calls Gather, which empties and refills the lists, the
 * floor probe and the light, and then issues the GL calls in an order that depth testing and
 * blending rely on. The drawing helpers read the light left by Gather and the uniform locations
 * looked up by Init, so Init must have succeeded and Gather must come first.
 */
#include "render/scene_renderer.hpp"

#include "platform/fx/particle_system.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/light.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "render/shaders.hpp"
#include "render/transform_history.hpp"
#include "render/view_fit.hpp"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace {
const Material kDefaultMaterial{};
const Material kDefaultLineMaterial{"Line", {0, 0, 0, 1}, Material::Shading::Unlit, {0, 0, 0, 0}};

// Blob shadows: renderers of one object tree merge into one shadow while they stay this
// close together; anything wider than kMaxCaster casts none.
constexpr float kMergeExtent = 3.0f;
constexpr float kMaxCaster = 5.0f;
// Keeps shadow quads just above the floor they lie on; at equal height the two surfaces would
// fight in the depth test.
constexpr float kShadowLift = 0.012f;
constexpr float kLineLift = 0.004f;

// The mesh program gets the shading as this plain integer in uShading, so a new kind of shading
// needs a number here as well as a branch in the shader.
int ShadingIndex(Material::Shading s) {
  switch (s) {
    case Material::Shading::Lit: return 0;
    case Material::Shading::Unlit: return 1;
    case Material::Shading::Water: return 2;
    case Material::Shading::Sky: return 3;
  }
  // Reached only by a value outside the four cases, which then draws as Lit.
  return 0;
}

// What a glowing material shows: its colour turned toward the glow by the glow's alpha.
Color Glowing(const Material& m) {
  // An emission alpha of 0.25 gives three quarters of the material's colour and one quarter of the
  // glow. The clamp keeps the mix between the two, and the material's own alpha passes through
  // unchanged.
  float a = std::clamp(m.emission.a, 0.0f, 1.0f);
  return Color(glm::mix(Vec3(m.color), Vec3(m.emission), a), m.color.a);
}
}  // namespace

SceneRenderer::~SceneRenderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

// Stops at the first step that fails, with `error` set either by Build or by the buffer check
// below.
bool SceneRenderer::Init(std::string& error) {
  if (!mesh_.Build("mesh", Shaders::kMeshVertex, Shaders::kMeshFragment, error)) return false;
  if (!backdrop_.Build("backdrop", Shaders::kBackdropVertex, Shaders::kBackdropFragment, error)) return false;
  if (!color_.Build("color", Shaders::kColorVertex, Shaders::kColorFragment, error)) return false;
  // Filled by position: the names must stay in the order in which meshU_ declares its fields. All
  // fields are GLint, so a swapped pair would compile and send values to the wrong uniforms.
  meshU_ = {mesh_["uModel"],    mesh_["uViewProjection"], mesh_["uNormalMatrix"], mesh_["uColor"],
            mesh_["uEmission"], mesh_["uShading"],        mesh_["uToLight"],      mesh_["uLightColor"],
            mesh_["uAmbient"],  mesh_["uFogColor"],       mesh_["uFogRange"],     mesh_["uEye"],
            mesh_["uTime"],     mesh_["uPattern"]};
  // The backdrop draws without vertex attributes. Binding an array of its own, with none enabled,
  // keeps it from reading whatever a previous draw left bound.
  glGenVertexArrays(1, &emptyVao_);
  // The order sets the attribute locations: position 0, colour 1, corner 2. The colour program's
  // vertex inputs have to agree.
  bool made = colorStream_.Init(sizeof(ColorVertex), {{3, offsetof(ColorVertex, position)},
                                                      {4, offsetof(ColorVertex, color)},
                                                      {2, offsetof(ColorVertex, corner)}});
  if (!made || !GlCheck("creating the scene renderer's buffers")) {
    error = "the scene renderer's vertex buffers could not be created";
    return false;
  }
  return true;
}

// Call once per simulation step. Objects that are inactive or about to be removed are not
// recorded, and EndStep closes the step even when nothing was.
void SceneRenderer::RecordTransforms(const Scene& scene, TransformHistory& history) {
  for (GameObject* go : scene.objects())
    if (go->activeInHierarchy() && !go->pendingRemoval())
      history.Record(go->instanceId(), go->transform().localToWorldMatrix());
  history.EndStep();
}

RenderView SceneRenderer::MakeView(const Scene& scene, const TransformHistory& history, float alpha, Vec2 viewport) {
  RenderView v;
  v.viewport = viewport;
  const float aspect = ViewFit::DrawAspect(viewport);
  const Camera* cam = nullptr;
  for (GameObject* go : scene.objects()) {
    // The first match in scene order wins; further cameras with the tag are ignored, and a
    // disabled one does not stop the search.
    if (go->tag != "MainCamera" || !go->activeInHierarchy()) continue;
    if (auto* c = go->GetComponent<Camera>(); c && c->enabled) {
      cam = c;
      break;
    }
  }
  float nearClip = 0.3f, farClip = 1000, fov = 60;
  if (cam) {
    glm::mat4 world =
        history.Interpolated(cam->gameObject().instanceId(), cam->transform().localToWorldMatrix(), alpha);
    // The columns of a world matrix are its axes and its origin: 1 is up, 2 is forward, 3 is the
    // position. Normalizing drops the object's scale.
    v.eye = Vec3(world[3]);
    v.forward = Vectors::Normalized(Vec3(world[2]));
    v.up = Vectors::Normalized(Vec3(world[1]));
    nearClip = cam->nearClip;
    farClip = cam->farClip;
    fov = cam->fieldOfView;
    v.background = cam->backgroundColor;
    v.hasCamera = true;
  } else {
    // No camera yet: look at the plate from where the arena's camera usually sits.
    v.eye = {0, 18, -14};
    v.forward = Vectors::Normalized(Vec3(0, -18, 14));
    // Forward crossed with +x gives (0, 14, 18) before normalizing: upright, tilted forward and at
    // right angles to the view.
    v.up = Vectors::Normalized(glm::cross(v.forward, Vec3(1, 0, 0)));
  }
  // A unit vector has length 1, so anything under 0.5 means the axis had no usable direction, as
  // with a camera scaled to zero. A fixed axis keeps the view matrix finite.
  if (glm::length(v.forward) < 0.5f) v.forward = {0, 0, 1};
  if (glm::length(v.up) < 0.5f) v.up = {0, 1, 0};
  // Up cross forward points right in this left-handed space: y cross z gives +x. The particle
  // quads are built on this vector.
  v.right = Vectors::Normalized(glm::cross(v.up, v.forward));
  v.fieldOfView = ViewFit::FieldOfView(fov, aspect);
  v.view = glm::lookAtLH(v.eye, v.eye + v.forward, v.up);
  // Left-handed to match +z as forward, with depth from -1 to 1 as OpenGL clips it. The limits
  // keep the near plane above zero and the far plane beyond it, since the projection divides by
  // their distance.
  v.projection = glm::perspectiveLH_NO(glm::radians(v.fieldOfView), aspect, std::max(nearClip, 0.01f),
                                       std::max(farClip, nearClip + 1));
  v.viewProjection = v.projection * v.view;
  return v;
}

// Builds one pose for each animated body that is visibly moving; Gather then applies it to the
// body and its children.
void SceneRenderer::GatherPoses(const Scene& scene, const TransformHistory& history, float alpha, float time) {
  poses_.clear();
  // Limits the easing step to 0.1 s: after a two-second stall riders ease as if 0.1 s had passed,
  // and a clock that runs backwards gives 0.
  float dt = std::clamp(time - lastTime_, 0.0f, 0.1f);
  lastTime_ = time;
  for (GameObject* go : scene.objects()) {
    if (go->pendingRemoval() || !go->activeInHierarchy()) continue;
    auto* anim = go->GetComponent<Animator>();
    if (!anim || !anim->enabled) continue;
    // Called before the test for standing still, so a body at rest still eases out and counts as
    // seen when Sweep runs below.
    float amount = riderPose_.Ease(go->instanceId(), anim->GetFloat("Speed"), dt);
    if (amount <= 1e-3f) continue;
    glm::mat4 m = history.Interpolated(go->instanceId(), go->transform().localToWorldMatrix(), alpha);
    // Riders travel backwards along their own forward axis.
    Vec3 travel = -Vec3(m[2]);
    // Gives riders different phases so they do not bob in unison: ids 1 and 2 get 0.618 and 1.236.
    // The remainder keeps the phase below about 616, where a float still has fine steps.
    float phase = static_cast<float>(go->instanceId() % 997) * 0.618f;
    poses_.push_back({&go->transform(), RiderPose::Pose(Vec3(m[3]), travel, amount, time, phase)});
  }
  riderPose_.Sweep();
}

void SceneRenderer::Gather(const Scene& scene, const RenderView& view, const TransformHistory& history, float alpha,
                           float step, float time) {
  // Must come before the object loop, because `model` below looks up poses_.
  GatherPoses(scene, history, alpha, time);
  sky_.clear();
  opaque_.clear();
  transparent_.clear();
  opaqueLines_.clear();
  transparentLines_.clear();
  particles_.clear();
  shadows_.clear();
  casters_.clear();
  floor_.Clear();
  // Defaults for a scene without an enabled Light: a warm sun from above and fog in the camera's
  // background colour. The loop below overwrites them when it finds one.
  light_ = Lighting{};
  light_.toLight = Vectors::Normalized(Vec3(-0.35f, 1.0f, -0.55f));
  light_.color = Vec3(1.0f, 0.97f, 0.9f);
  light_.fogColor = Vec3(view.background);
  bool haveLight = false;

  for (GameObject* go : scene.objects()) {
    if (go->pendingRemoval() || !go->activeInHierarchy()) continue;
    // Interpolated world matrix of the object, with the pose of the nearest posed body among
    // itself and its ancestors. The pose is in world space, so it multiplies from the left; this
    // way the parts attached to a rider lean with it.
    auto model = [&] {
      glm::mat4 m = history.Interpolated(go->instanceId(), go->transform().localToWorldMatrix(), alpha);
      if (!poses_.empty())
        for (const Transform* t = &go->transform(); t; t = t->parent())
          for (const Posed& p : poses_)
            if (p.body == t) return p.pose * m;
      return m;
    };

    if (auto* mr = go->GetComponent<MeshRenderer>(); mr && mr->enabled) {
      auto* mf = go->GetComponent<MeshFilter>();
      if (mf && mf->mesh && mf->mesh->vertexCount() > 0 && mf->mesh->triangleCount() > 0) {
        const Material& mat = mr->sharedMaterial ? *mr->sharedMaterial : kDefaultMaterial;
        // One step of an 8-bit channel is 1/255, about 0.0039, so a material this faint would
        // hardly change a pixel.
        if (mat.color.a > 0.004f) {
          glm::mat4 m = model();
          Bounds world = mf->mesh->bounds().Transformed(m);
          Vec3 lo = world.min(), hi = world.max();
          Item item{mf->mesh, &mat, m, glm::dot(world.center - view.eye, view.forward), 0};
          // Measured in the mesh's own space, so a tilted plate still counts as flat.
          bool flat = mf->mesh->bounds().extents.y < 1e-3f;
          // Converts the wall depth to model units so that the model's y scale brings it back to
          // kPlateDepth: with a y scale of 2 it is 0.35 / 2 = 0.175. A depth of 0 means no rim,
          // which DrawItem and Draw both test.
          if (mr->drawRim && flat && mat.shading == Material::Shading::Lit)
            item.rimDepth = kPlateDepth / std::max(glm::length(Vec3(m[1])), 1e-4f);
          if (mr->shadowSurface) floor_.Add(mf->mesh->vertices(), mf->mesh->triangles(), m);
          if (mat.shading == Material::Shading::Sky)
            sky_.push_back(item);
          else if (mat.color.a < 0.999f)
            transparent_.push_back(item);
          else
            opaque_.push_back(item);

          bool shadeable = mat.shading == Material::Shading::Lit || mat.shading == Material::Shading::Unlit;
          Vec3 size = hi - lo;
          if (mr->castShadows && shadeable && std::max(size.x, size.z) <= kMaxCaster) {
            // The topmost ancestor identifies the object tree; it is only compared, never
            // followed. A part joins the first shadow of its tree that stays within kMergeExtent,
            // so the grouping depends on scene order. A part wider than that, up to kMaxCaster,
            // keeps a shadow to itself.
            const Transform* root = &go->transform();
            while (root->parent()) root = root->parent();
            bool merged = false;
            for (Caster& c : casters_) {
              if (c.root != root) continue;
              Vec3 nlo = glm::min(c.lo, lo), nhi = glm::max(c.hi, hi);
              if (std::max(nhi.x - nlo.x, nhi.z - nlo.z) > kMergeExtent) continue;
              c.lo = nlo;
              c.hi = nhi;
              merged = true;
              break;
            }
            if (!merged) casters_.push_back({root, lo, hi});
          }
        }
      }
    }

    if (auto* lr = go->GetComponent<LineRenderer>(); lr && lr->enabled && lr->positionCount() >= 2) {
      const Material& mat = lr->sharedMaterial ? *lr->sharedMaterial : kDefaultLineMaterial;
      Color c = Glowing(mat);
      if (c.a > 0.004f)
        AddRibbon(lr->positions(), lr->loop, lr->width, c, c.a < 0.999f ? transparentLines_ : opaqueLines_);
    }

    if (auto* ps = go->GetComponent<ParticleSystem>(); ps && ps->enabled) {
      // Particles live in world space at the last step; draw them where they were at the
      // render's moment, like everything else.
      float back = (1 - alpha) * step;
      for (const ParticleSystem::Particle& p : ps->particles()) {
        Color c = ps->ColorOf(p);
        if (c.a <= 0.002f) continue;
        // With alpha 0.25 and a step of 0.02 s the particle is drawn 0.015 s back along its
        // velocity.
        Vec3 centre = p.position - p.velocity * back;
        float h = ps->SizeOf(p) * 0.6f;
        // Spanning the quad with the camera's right and up vectors keeps it facing the viewer.
        Vec3 r = view.right * h, u = view.up * h;
        ColorVertex q[4] = {{centre - r - u, c, {-1, -1}},
                            {centre + r - u, c, {1, -1}},
                            {centre + r + u, c, {1, 1}},
                            {centre - r + u, c, {-1, 1}}};
        particles_.insert(particles_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
      }
    }

    // Only the first enabled Light in scene order counts. It may come after objects already
    // gathered, which is fine because nothing in this loop reads light_.
    if (!haveLight) {
      if (auto* l = go->GetComponent<Light>(); l && l->enabled) {
        haveLight = true;
        Vec3 dir = go->transform().forward();
        light_.toLight = Vectors::Normalized(-dir);
        if (glm::length(light_.toLight) < 0.5f) light_.toLight = {0, 1, 0};
        light_.color = Vec3(l->color) * l->intensity;
        light_.ambient = Vec3(l->ambient);
        light_.fogColor = Vec3(l->fogColor);
        light_.fogRange = {l->fogStart, l->fogEnd};
      }
    }
  }

  // Blending needs the farthest first. Depth is taken at the centre of the bounds, so this orders
  // whole objects, not their triangles.
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
  // Has to wait for the end of the loop: it needs the complete floor, the merged casters and the
  // final light direction.
  AddShadows(view);
}

// Lays one flat quad on the floor below each caster, sized by the caster's width and faded by its
// height.
void SceneRenderer::AddShadows(const RenderView&) {
  if (floor_.empty()) return;
  for (const Caster& c : casters_) {
    Vec3 centre = (c.lo + c.hi) * 0.5f;
    // No floor under the centre, as beyond a plate's edge, means no shadow.
    auto floorY = floor_.HeightAt(centre.x, centre.z);
    if (!floorY) continue;
    float height = c.lo.y - *floorY;
    // Allows a caster to sink up to 0.3 into the floor; deeper or more than 8 above it casts
    // nothing.
    if (height < -0.3f || height > 8) continue;
    float h = std::max(height, 0.0f);
    // A caster 1 wide and 2 above the floor gets radius 0.8 * 1.12 = 0.896 and opacity 0.3 * (1 -
    // 2/6) = 0.2. From height 4.5 up the opacity stays at 0.075.
    float radius = std::clamp(std::max(c.hi.x - c.lo.x, c.hi.z - c.lo.z) * 0.8f, 0.3f, 2.5f) * (1 + h * 0.06f);
    float alphaShadow = 0.3f * std::clamp(1 - h / 6, 0.25f, 1.0f);
    Color col(0.05f, 0.05f, 0.12f, alphaShadow);
    float y = *floorY + kShadowLift;
    // Cast a little away from the sun, so the shadow says where the light is.
    if (light_.toLight.y > 0.2f) {
      Vec2 away = -Vec2(light_.toLight.x, light_.toLight.z) / light_.toLight.y;
      Vec2 shift = away * (std::min(h, 3.0f) * 0.35f + 0.08f);
      centre.x += shift.x;
      centre.z += shift.y;
    }
    ColorVertex q[4] = {{{centre.x - radius, y, centre.z - radius}, col, {-1, -1}},
                        {{centre.x + radius, y, centre.z - radius}, col, {1, -1}},
                        {{centre.x + radius, y, centre.z + radius}, col, {1, 1}},
                        {{centre.x - radius, y, centre.z + radius}, col, {-1, 1}}};
    shadows_.insert(shadows_.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
  }
}

// Turns a polyline into a flat strip in the x-z plane: clean the points, find one sideways offset
// for each, then join neighbours with two triangles.
void SceneRenderer::AddRibbon(const std::vector<Vec3>& in, bool loop, float width, Color color,
                              std::vector<ColorVertex>& out) {
  thread_local std::vector<Vec3> pts;  // kept between calls: a steady frame allocates nothing
  thread_local std::vector<Vec3> offsets;
  pts.clear();
  for (const Vec3& p : in) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
    // Skips points that repeat the last one in x-z, since such a segment has no direction. Points
    // differing only in height count as repeats, and the first one's height stays.
    if (pts.empty() || glm::length(Vec2(p.x - pts.back().x, p.z - pts.back().z)) > 1e-4f) pts.push_back(p);
  }
  // A loop whose last point repeats the first would get a zero-length closing segment; the
  // wrap-around below already joins the ends.
  if (loop && pts.size() > 2 && glm::length(Vec2(pts.front().x - pts.back().x, pts.front().z - pts.back().z)) < 1e-4f)
    pts.pop_back();
  const std::size_t n = pts.size();
  // Written as a negation so that a NaN width is refused too.
  if (n < 2 || !(width > 0)) return;
  auto dir = [&](std::size_t i) {  // unit direction of the segment leaving point i, in x-z
    Vec2 d(pts[(i + 1) % n].x - pts[i].x, pts[(i + 1) % n].z - pts[i].z);
    float len = glm::length(d);
    return len > 1e-6f ? d / len : Vec2(1, 0);
  };
  const float half = width * 0.5f;
  offsets.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    bool hasPrev = loop || i > 0, hasNext = loop || i + 1 < n;
    // The ends of an open line have one neighbour and use that segment's direction on both sides.
    // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0.
    Vec2 dIn = hasPrev ? dir((i + n - 1) % n) : dir(i);
    Vec2 dOut = hasNext ? dir(i) : dIn;
    Vec2 t = dIn + dOut;
    // Opposite directions cancel out in a full reversal; the outgoing one then stands in.
    t = glm::length(t) > 1e-6f ? glm::normalize(t) : dOut;
    Vec2 normal(-t.y, t.x);
    // The dot product below is the cosine of half the turn, so dividing by it keeps the strip's
    // width through a corner: a right angle gives 1.41 times `half`. The cap of 0.4 limits it to
    // 2.5 times.
    Vec2 segNormal(-dOut.y, dOut.x);
    // Mitred joins, capped so hairpin turns do not throw spikes.
    float miter = half / std::max(glm::dot(normal, segNormal), 0.4f);
    offsets[i] = Vec3(normal.x * miter, 0, normal.y * miter);
  }
  // Five points make five segments in a loop but four in an open line.
  std::size_t segments = loop ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    std::size_t j = (i + 1) % n;
    Vec3 a = pts[i] + Vec3(0, kLineLift, 0), b = pts[j] + Vec3(0, kLineLift, 0);
    // Both segments at a point use the same offset, so the strip has no gap at the joins.
    ColorVertex l0{a + offsets[i], color, {0, 0}}, r0{a - offsets[i], color, {0, 0}};
    ColorVertex l1{b + offsets[j], color, {0, 0}}, r1{b - offsets[j], color, {0, 0}};
    out.insert(out.end(), {l0, r0, r1, l0, r1, l1});
  }
}

void SceneRenderer::DrawBackdrop(const RenderView& view) {
  Vec3 bg = Vec3(view.background);
  backdrop_.Use();
  glUniform3fv(backdrop_["uTop"], 1, glm::value_ptr(glm::mix(bg, Vec3(1), 0.18f)));
  glUniform3fv(backdrop_["uBottom"], 1, glm::value_ptr(bg * 0.78f));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

// Selects the mesh program and sets what all its draws share; DrawItem sets only the values of one
// item and relies on this having run.
void SceneRenderer::BeginMeshes(const RenderView& view, float time) {
  mesh_.Use();
  glUniformMatrix4fv(meshU_.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform3fv(meshU_.toLight, 1, glm::value_ptr(light_.toLight));
  glUniform3fv(meshU_.lightColor, 1, glm::value_ptr(light_.color));
  glUniform3fv(meshU_.ambient, 1, glm::value_ptr(light_.ambient));
  glUniform3fv(meshU_.fogColor, 1, glm::value_ptr(light_.fogColor));
  glUniform2fv(meshU_.fogRange, 1, glm::value_ptr(light_.fogRange));
  glUniform3fv(meshU_.eye, 1, glm::value_ptr(view.eye));
  glUniform1f(meshU_.time, time);
}

void SceneRenderer::DrawItem(const Item& item, bool rim) {
  const auto& entry = meshes_.Get(item.mesh, item.rimDepth);
  const GpuMeshCache::Buffers& b = rim ? entry.rim : entry.surface;
  if (!b.vao || b.count == 0) return;
  const Material& mat = *item.material;
  // The inverse transpose keeps normals at right angles to the surface when the model is scaled
  // unevenly.
  glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(item.model));
  Color c = mat.color;
  if (rim) c = Color(Vec3(c) * 0.8f, c.a);  // walls a shade darker than the top
  glUniformMatrix4fv(meshU_.model, 1, GL_FALSE, glm::value_ptr(item.model));
  glUniformMatrix3fv(meshU_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4fv(meshU_.color, 1, glm::value_ptr(c));
  glUniform4fv(meshU_.emission, 1, glm::value_ptr(mat.emission));
  glUniform1i(meshU_.shading, ShadingIndex(mat.shading));
  // The pattern goes only on the top of an item with walls, not on the walls themselves.
  glUniform1i(meshU_.pattern, item.rimDepth > 0 && !rim ? 1 : 0);
  glBindVertexArray(b.vao);
  glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
}

// Draws one batch of world-space triangles with the same fog as the meshes. It switches programs,
// so mesh drawing after it needs BeginMeshes again.
void SceneRenderer::DrawColor(const std::vector<ColorVertex>& verts, bool round, const RenderView& view) {
  if (verts.empty()) return;
  color_.Use();
  glUniformMatrix4fv(color_["uViewProjection"], 1, GL_FALSE, glm::value_ptr(view.viewProjection));
  glUniform1i(color_["uRound"], round ? 1 : 0);
  glUniform3fv(color_["uEye"], 1, glm::value_ptr(view.eye));
  glUniform3fv(color_["uFogColor"], 1, glm::value_ptr(light_.fogColor));
  glUniform2fv(color_["uFogRange"], 1, glm::value_ptr(light_.fogRange));
  colorStream_.DrawTriangles(verts);
}

void SceneRenderer::Draw(const Scene& scene, const RenderView& view, const TransformHistory& history, float alpha,
                         float time, float step) {
  Gather(scene, view, history, alpha, step, time);

  glViewport(0, 0, static_cast<GLsizei>(view.viewport.x), static_cast<GLsizei>(view.viewport.y));
  glDisable(GL_CULL_FACE);
  // Clearing depth obeys the depth mask, so writing must be on first. Colour needs no clear
  // because the backdrop fills what the meshes leave open.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);

  // Opaque things nearest first, then the sky and the backdrop only where nothing is yet:
  // every pixel is shaded about once, which a software rasteriser feels.
  BeginMeshes(view, time);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  for (const Item& it : opaque_) {
    DrawItem(it, false);
    if (it.rimDepth > 0) DrawItem(it, true);
  }
  for (const Item& it : sky_) DrawItem(it, false);
  glDepthMask(GL_FALSE);
  DrawBackdrop(view);

  // Set here, not left over from the UI pass of the frame before: the first frame blends too.
  glEnable(GL_BLEND);
  // The separate alpha factors keep an opaque target opaque: with a destination alpha of 1 the
  // result is a + (1 - a) = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Shadows come before the lines so that trails on the floor are not darkened by them. Depth is
  // still tested but not written, so blended layers do not hide one another.
  DrawColor(shadows_, true, view);
  DrawColor(opaqueLines_, false, view);

  BeginMeshes(view, time);
  for (const Item& it : transparent_) {
    // Walls first, so that the see-through top blends over them.
    if (it.rimDepth > 0) DrawItem(it, true);
    DrawItem(it, false);
  }
  DrawColor(transparentLines_, false, view);
  DrawColor(particles_, true, view);

  // Turns depth writing back on so that later drawing does not inherit the blended passes'
  // setting.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  meshes_.EndFrame();
  GlCheckFrame("drawing the scene");
}
