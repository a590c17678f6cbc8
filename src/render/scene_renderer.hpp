#pragma once
// Draws the 3D scene from the main camera: backdrop, sky, lit meshes with plate rims, water,
// blob shadows, saw-trail ribbons, transparent meshes and particles. It reads the scene
// each frame; nothing of it lives in the game.
#include "render/floor_probe.hpp"
#include "render/gl_program.hpp"
#include "render/gpu_mesh_cache.hpp"
#include "render/rider_pose.hpp"
#include "render/stream_buffer.hpp"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

struct Material;
class Transform;
class Scene;
class TransformHistory;

/// Where the scene is seen from this render.
struct RenderView {
  glm::mat4 view{1}, projection{1}, viewProjection{1};
  Vec3 eye{0};
  Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
  Vec2 viewport{540, 960};  ///< drawable pixels
  float fieldOfView = 60;   ///< vertical, degrees, as drawn
  Color background{0.5f, 0.75f, 0.95f, 1};
  bool hasCamera = false;
};

class SceneRenderer {
 public:
  /// How deep plate walls hang below the plate's top, in world units.
  static constexpr float kPlateDepth = 0.35f;

  SceneRenderer() = default;
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  /// Compiles the programs and makes the streaming buffers; false with a message naming
  /// the failing shader.
  bool Init(std::string& error);

  /// The main camera's view, interpolated like every drawn object, for a viewport.
  static RenderView MakeView(const Scene& scene, const TransformHistory& history, float alpha, Vec2 viewport);
  /// Records the world placement of every active object after a simulation step.
  static void RecordTransforms(const Scene& scene, TransformHistory& history);

  /// Draws the scene; `alpha` places renders between the last two steps, `time` (seconds)
  /// moves the water.
  void Draw(const Scene& scene, const RenderView& view, const TransformHistory& history, float alpha, float time,
            float step);

 private:
  struct Item {
    std::shared_ptr<Mesh> mesh;
    const Material* material;
    glm::mat4 model;
    float depth;  // along the view, for sorting
    float rimDepth;
  };
  struct ColorVertex {
    Vec3 position;
    Color color;
    Vec2 corner;
  };
  struct Lighting {
    Vec3 toLight{0};
    Vec3 color{1};
    Vec3 ambient{0.45f, 0.5f, 0.6f};
    Vec3 fogColor{0.75f, 0.85f, 0.95f};
    Vec2 fogRange{30, 90};
  };

  void Gather(const Scene& scene, const RenderView& view, const TransformHistory& history, float alpha, float step,
              float time);
  void GatherPoses(const Scene& scene, const TransformHistory& history, float alpha, float time);
  void DrawBackdrop(const RenderView& view);
  void BeginMeshes(const RenderView& view, float time);
  void DrawItem(const Item& item, bool rim);
  void DrawColor(const std::vector<ColorVertex>& verts, bool round, const RenderView& view);
  void AddShadows(const RenderView& view);
  void AddRibbon(const std::vector<Vec3>& points, bool loop, float width, Color color, std::vector<ColorVertex>& out);

  GlProgram mesh_, backdrop_, color_;
  struct {
    GLint model, viewProjection, normalMatrix, color, emission, shading, toLight, lightColor, ambient, fogColor,
        fogRange, eye, time, pattern;
  } meshU_{};
  GpuMeshCache meshes_;
  GLuint emptyVao_ = 0;
  StreamBuffer colorStream_;

  Lighting light_;
  FloorProbe floor_;
  // Per-frame lists, kept between frames so that a steady frame allocates nothing.
  std::vector<Item> sky_, opaque_, transparent_, shadowCasters_;
  std::vector<ColorVertex> opaqueLines_, transparentLines_, particles_, shadows_;
  struct Caster {
    const void* root;
    Vec3 lo, hi;
  };
  std::vector<Caster> casters_;
  struct Posed {
    const Transform* body;
    glm::mat4 pose;
  };
  std::vector<Posed> poses_;
  RiderPose riderPose_;
  float lastTime_ = 0;
};
