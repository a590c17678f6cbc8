#include "cutting/cut_coroutine.hpp"

#include "cutting/cut_hole.hpp"
#include "cutting/loop_shape.hpp"
#include "cutting/mesh_builders.hpp"
#include "feedback/audio_holder.hpp"
#include "feedback/haptics.hpp"
#include "geometry/areas.hpp"
#include "lines/cut_line.hpp"
#include "names/layer_names.hpp"
#include "platform/csg/csg.hpp"
#include "platform/log/debug.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/shatter/shatter.hpp"
#include "platform/time/delayed_calls.hpp"
#include "platform/tween/tweening.hpp"

#include <algorithm>
#include <cmath>

namespace {
Placement PlacementOf(const Transform& t) { return {t.position(), t.rotation(), t.lossyScale()}; }

// About one splinter per square unit, the grid shaped like the piece's box.
void SplinterGrid(const Mesh& piece, const Bounds& box, Shatter& shatter) {
  float a = Utils::CalculateSurfaceArea(piece);
  float r = box.size().z / box.size().x;
  float x = std::sqrt(a / r), z = std::sqrt(a * r);
  if (!std::isfinite(x) || !std::isfinite(z)) return;  // a piece without width: the shatter's own minimum
  shatter.countX = static_cast<int>(std::nearbyint(x));  // halves to the even neighbour
  shatter.countZ = static_cast<int>(std::nearbyint(z));
}

// Below this the loop holds no floor worth a piece (the check's own tolerance is 0.1).
constexpr float kNoFloor = 1e-3f;

// One measurement of the cut against the floor as it is now: the floor with the loop taken
// out, the piece (the part of the loop that is still floor) and the areas that must agree.
struct Measure {
  bool ok = false;
  std::shared_ptr<Mesh> newMesh;
  std::shared_ptr<Mesh> piece;
  // The hole's outline as the split made it, at the trail's height; empty when the split
  // did not draw one (the trail itself is drawn then).
  std::vector<Vec3> outline;
  float pieceArea = 0, area0 = 0, area1 = 0, deltaArea = 0;
  // The floor it was measured on, to tell whether another cut has changed it since.
  const Mesh* floorMesh = nullptr;
  std::uint64_t floorVersion = 0;
  Vec3 floorScale{1};

  bool Agrees() const { return ok && std::abs(deltaArea - pieceArea) <= 0.1f; }
  bool NoFloor() const { return ok && pieceArea <= kNoFloor && deltaArea <= 0.1f; }
  bool Current(const MeshFilter& f, const Transform& t) const {
    return f.mesh.get() == floorMesh && f.mesh->version() == floorVersion && t.localScale() == floorScale;
  }
};

Measure MeasureCut(CutHole& hole, const MeshFilter& filter, const Mesh& cutter, const Transform& cutterAt,
                   const std::vector<Vec3>& loop) {
  Measure m;
  const Transform& floor = hole.transform();
  m.floorMesh = filter.mesh.get();
  m.floorVersion = filter.mesh->version();
  m.floorScale = floor.localScale();

  // The flat floor splits in two along the cutter; anything else goes through the general
  // boolean, with the whole loop as the piece.
  CsgSplit split = Csg::SplitPlanar(*filter.mesh, PlacementOf(floor), cutter, PlacementOf(cutterAt), Cutting::kFloorSnap);
  if (split.ok) {
    m.ok = true;
    m.newMesh = std::make_shared<Mesh>(std::move(split.outside));
    // The piece sits just above the trail, like the outline drawn around it.
    std::vector<Vec3> v = split.inside.vertices();
    const float top = loop.front().y + 0.01f;
    for (Vec3& p : v) p.y = top;
    m.piece = std::make_shared<Mesh>("Triangulate_Mesh");
    m.piece->SetVertices(std::move(v));
    m.piece->SetTriangles(split.inside.triangles());
    m.piece->RecalculateNormals();
    m.piece->RecalculateBounds();
    m.outline = std::move(split.outline);
    for (Vec3& p : m.outline) p.y = loop.front().y;
  } else {
    CsgResult result = Csg::Difference(*filter.mesh, PlacementOf(floor), cutter, PlacementOf(cutterAt));
    if (!result.ok) Debug::Log("Mesh boolean failed: {0}", result.error);
    m.ok = result.ok;
    m.newMesh = std::make_shared<Mesh>(std::move(result.mesh));
    std::vector<Vec3> outline = loop;
    m.piece = Utils::MakePlaneMesh(outline);
  }
  hole.CleanUpMesh(*m.newMesh);
  m.newMesh->RecalculateBounds();

  m.pieceArea = std::abs(Utils::CalculateSurfaceArea(*m.piece));
  m.area0 = Utils::CalculateSurfaceArea(*filter.mesh) * floor.localScale().x * floor.localScale().z;
  m.area1 = Utils::CalculateSurfaceArea(*m.newMesh);
  m.deltaArea = std::abs(m.area0 - m.area1);
  // NaN anywhere makes the comparisons false: a rejection, like a failed boolean.
  if (!std::isfinite(m.pieceArea) || !std::isfinite(m.deltaArea)) m.ok = false;
  return m;
}

void LogMismatch(const Measure& m) {
  Debug::Log("Mesh bug detected");
  Debug::Log("plane={0}, area0={1}, area1={2}, delta={3}", m.pieceArea, m.area0, m.area1, m.deltaArea);
}
}  // namespace

namespace Cutting {
Routine CutCoroutine(Scene& s, CutSettings settings, std::vector<Vec3> linePoses0, std::function<void(bool)> callback) {
  if (!settings.floor) settings.floor = s.FindObjectOfType<CutHole>();
  const Ref<CutHole> hole = settings.floor;

  co_await NextFrame{};

  CutHole* floorHole = hole.get();
  MeshFilter* floorFilter = floorHole ? floorHole->GetComponent<MeshFilter>() : nullptr;
  if (!floorFilter || !floorFilter->mesh) {
    if (callback) callback(false);
    co_return;
  }

  // A trail sampled twice at one spot, or one that touches or crosses itself, still closes
  // a region: cut its largest simple part.
  const bool finite = std::all_of(linePoses0.begin(), linePoses0.end(), [](const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  });
  if (finite) linePoses0 = LargestSimplePart(linePoses0);
  if (!finite || linePoses0.size() < 3) {
    Debug::Log(finite ? "Cut dropped: the loop encloses nothing" : "Cut dropped: the loop has points that are not numbers");
    if (callback) callback(false);
    co_return;
  }
  std::shared_ptr<Mesh> cutter = Utils::MakeMesh(linePoses0);

  GameObject& cutGo = s.CreateObject("CutObject");
  Ref<GameObject> cutObj = &cutGo;
  cutGo.AddComponent<MeshFilter>().mesh = cutter;
  auto& cutRenderer = cutGo.AddComponent<MeshRenderer>();
  cutRenderer.SetMaterial(floorHole->blueMat);
  cutRenderer.enabled = false;

  Measure m = MeasureCut(*floorHole, *floorFilter, *cutter, cutGo.transform(), linePoses0);
  bool accepted = m.Agrees() && !m.NoFloor();
  if (callback) callback(accepted);

  co_await NextFrame{};

  // Another cut may have changed the floor since the check: measure again on the floor as
  // it is now, so that this cut never puts back what that one took away.
  floorHole = hole.get();
  floorFilter = floorHole ? floorHole->GetComponent<MeshFilter>() : nullptr;
  if (accepted && floorFilter && floorFilter->mesh && !m.Current(*floorFilter, floorHole->transform()))
    if (GameObject* c = cutObj.get()) m = MeasureCut(*floorHole, *floorFilter, *cutter, c->transform(), linePoses0);

  if (!m.Agrees()) {
    LogMismatch(m);
  } else if (m.NoFloor()) {
    Debug::Log("Cut dropped: no floor inside the loop");
  } else if (floorFilter) {
    if (settings.haptics) Utils::HapticImpact(1);

    std::shared_ptr<Mesh> planeMsh = m.piece;
    floorFilter->mesh = m.newMesh;
    floorHole->transform().SetLocalScale(Vec3(1));
    if (auto* collider = floorHole->GetComponent<MeshCollider>()) {
      collider->ClearMesh();
      collider->SetMesh(floorFilter->mesh);
    }

    GameObject& pieceGo = s.CreateObject("PlaneObject");
    Ref<GameObject> planeObj = &pieceGo;
    pieceGo.layer = Layers::NameToLayer(LayerNames::kHole);
    pieceGo.AddComponent<MeshFilter>().mesh = planeMsh;
    auto& pieceRenderer = pieceGo.AddComponent<MeshRenderer>();
    pieceRenderer.SetMaterial(settings.pieceMaterial);
    pieceRenderer.drawRim = pieceRenderer.shadowSurface = true;
    pieceRenderer.castShadows = false;
    std::shared_ptr<Material> pieceMat = pieceRenderer.materialPtr();  // its own copy, to flash
    pieceGo.AddComponent<MeshCollider>().SetMesh(planeMsh);
    auto& shatterRef = pieceGo.AddComponent<Shatter>();
    Ref<Shatter> shatter = &shatterRef;
    shatterRef.preCalculate = true;
    shatterRef.splinterLayer = std::max(Layers::NameToLayer(LayerNames::kSplinter), 0);
    shatterRef.breakSoundName = "Window";
    shatterRef.onBreakSound = [sounds = settings.sounds](GameObject&) {
      if (AudioHolder* h = sounds.get()) h->PlaySound(AudioHolder::SFX::Window, false);
    };
    SplinterGrid(*planeMsh, pieceRenderer.bounds(), shatterRef);

    if (GameObject* lineTemplate = settings.lineTemplate.get()) {
      GameObject& holeLine = s.Instantiate(*lineTemplate);
      holeLine.name = "HoleLine";
      if (auto* c = holeLine.GetComponent<CutLine>()) c->visual = true;
      if (auto* l = holeLine.GetComponent<LineRenderer>()) {
        l->loop = true;
        // Along the cut as made, snapped onto the floor's corners, so it runs on the hole's rim.
        l->SetPositions(m.outline.empty() ? linePoses0 : m.outline);
      }
    }

    if (settings.haptics) Utils::HapticNotification(2);

    const float interval = settings.flashInterval;
    Tween shake = Tweening::ShakePosition(pieceGo.transform(), interval * static_cast<float>(2 * settings.flashLoop + 1),
                                          Vec3(settings.shakeStrength, 0, settings.shakeStrength),
                                          settings.shakeVibrato, 90, false, true);
    ::Sequence colours = Tweening::Sequence();
    if (pieceMat) {
      colours.Append(Tweening::Color(pieceMat, Color(1, 1, 1, 1), 0))
          .Append(Tweening::Color(pieceMat, settings.flashColor, interval))
          .Append(Tweening::Color(pieceMat, Color(1, 1, 1, 1), interval));
      colours.SetLink(pieceGo);
      colours.SetLoops(settings.flashLoop, LoopType::Restart);
      colours.Play();
    }
    pieceMat.reset();  // the piece's renderer owns it; the tween lets go once the piece is gone

    co_await colours.Completion();
    co_await shake.Completion();

    if (GameObject* piece = planeObj.get()) {
      if (settings.beforeShatter) settings.beforeShatter(*piece);
      if (Shatter* sh = shatter.get())
        for (GameObject* splinter : sh->Break()) DestroyAfter(*splinter, 3);
    }
  }

  if (!settings.debug)
    if (GameObject* go = cutObj.get()) s.Destroy(*go);
}

RoutineHandle StartCut(Scene& scene, CutSettings settings, std::vector<Vec3> loop, std::function<void(bool)> callback) {
  if (!settings.floor) settings.floor = scene.FindObjectOfType<CutHole>();
  Routines* runner = Routines::current();
  if (!runner) return {};
  GameObject* owner = settings.floor ? &settings.floor->gameObject() : nullptr;
  return runner->Start(CutCoroutine(scene, std::move(settings), std::move(loop), std::move(callback)), owner);
}
}  // namespace Cutting
