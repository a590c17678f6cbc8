#include "cutting/cut_coroutine.hpp"

#include "cutting/cut_hole.hpp"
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
  Transform& floor = floorHole->transform();

  std::shared_ptr<Mesh> planeMsh = Utils::MakePlaneMesh(linePoses0);
  float planeArea = std::abs(Utils::CalculateSurfaceArea(*planeMsh));
  std::shared_ptr<Mesh> cutter = Utils::MakeMesh(linePoses0);

  GameObject& cutGo = s.CreateObject("CutObject");
  Ref<GameObject> cutObj = &cutGo;
  cutGo.AddComponent<MeshFilter>().mesh = cutter;
  auto& cutRenderer = cutGo.AddComponent<MeshRenderer>();
  cutRenderer.SetMaterial(floorHole->blueMat);
  cutRenderer.enabled = false;

  CsgResult result = Csg::Difference(*floorFilter->mesh, PlacementOf(floor), *cutter, PlacementOf(cutGo.transform()));
  if (!result.ok) Debug::Log("Mesh boolean failed: {0}", result.error);
  auto newMesh = std::make_shared<Mesh>(std::move(result.mesh));
  floorHole->CleanUpMesh(*newMesh);
  newMesh->RecalculateBounds();

  float area0 = Utils::CalculateSurfaceArea(*floorFilter->mesh) * floor.localScale().x * floor.localScale().z;
  float area1 = Utils::CalculateSurfaceArea(*newMesh);
  float deltaArea = std::abs(area0 - area1);
  // Written so that NaN, a failed boolean or a piece without area is a rejection too.
  bool accepted = result.ok && planeArea > 0 && std::abs(deltaArea - planeArea) <= 0.1f;
  if (callback) callback(accepted);

  co_await NextFrame{};

  if (!accepted) {
    Debug::Log("Mesh bug detected");
    Debug::Log("plane={0}, area0={1}, area1={2}, delta={3}", planeArea, area0, area1, deltaArea);
  } else if ((floorHole = hole.get())) {
    if (settings.haptics) Utils::HapticImpact(1);

    floorFilter = floorHole->GetComponent<MeshFilter>();
    if (floorFilter) floorFilter->mesh = newMesh;
    floorHole->transform().SetLocalScale(Vec3(1));
    if (auto* collider = floorHole->GetComponent<MeshCollider>()) {
      collider->ClearMesh();
      if (floorFilter) collider->SetMesh(floorFilter->mesh);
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
        l->SetPositions(linePoses0);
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
}  // namespace Cutting
