#include "cutting/cut_coroutine.hpp"

#include "cutting/cut_hole.hpp"
#include "cutting/loop_shape.hpp"
#include "cutting/measure_cut.hpp"
#include "cutting/mesh_builders.hpp"
#include "cutting/split_wire.hpp"
#include "feedback/audio_holder.hpp"
#include "feedback/haptics.hpp"
#include "geometry/areas.hpp"
#include "lines/cut_line.hpp"
#include "names/layer_names.hpp"
#include "platform/csg/csg.hpp"
#include "platform/jobs/job_queue.hpp"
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
#include <optional>

namespace {
using Cutting::FloorCopy;
using Cutting::Measure;
using Cutting::MeasureCut;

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

FloorCopy CopyFloor(const Mesh& mesh, const Transform& t) { return {mesh, PlacementOf(t), t.localScale()}; }

void LogMismatch(const Measure& m) {
  Debug::Log("Mesh bug detected");
  Debug::Log("plane={0}, area0={1}, area1={2}, delta={3}", m.pieceArea, m.area0, m.area1, m.deltaArea);
}

// Which floor a cut expects to find when it lands: the one it was measured on.
struct FloorState {
  std::shared_ptr<Mesh> mesh;  // held, so that a new mesh at the same address is not taken for it
  std::uint64_t version = 0;
  Vec3 scale{1};

  static FloorState Of(const MeshFilter& f, const Transform& t) { return {f.mesh, f.mesh->version(), t.localScale()}; }
  bool Is(const MeshFilter& f, const Transform& t) const {
    return mesh && f.mesh == mesh && f.mesh->version() == version && t.localScale() == scale;
  }
};
}  // namespace

// A cut whose split is on its way. Its job leaves, for the next cut's job, the floor as this
// cut will leave it; the routine records which floor it did leave once it has landed.
struct CutInFlight {
  std::shared_ptr<FloorCopy> leaves = std::make_shared<FloorCopy>();  // the worker's
  // The main thread's: set when the cut has landed (or was dropped); `landed` then holds
  // the floor it left when that is the floor `leaves` describes.
  bool settled = false;
  std::optional<FloorState> landed;
  // The id its split had at the remote worker, where there is one and it took it.
  std::uint64_t remoteId = 0;
};

namespace Cutting {
void WarmUp() {
  JobQueue* jobs = JobQueue::current();
  if (!jobs) return;
  auto warm = jobs->Post<bool>([] { return Cutting::WarmUpSplit().ok; });
  // Without a worker it runs now, while the level is being built, not in a step.
  if (!jobs->threaded()) warm.Get();
}
}  // namespace Cutting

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

  // The split runs off the frame on copies; it lands kSplitSteps steps from now whatever
  // the machine, so every host plays the same match. A cut posted while another is in
  // flight starts from the floor as that one will leave it: no cut puts back what another
  // took away.
  JobQueue* jobs = JobQueue::current();
  std::unique_ptr<JobQueue> own;
  if (!jobs) {
    own = std::make_unique<JobQueue>(JobQueue::Mode::Inline);
    jobs = own.get();
  }
  std::shared_ptr<CutInFlight> before = floorHole->lastCut;
  if (before && before->settled) before = nullptr;
  auto self = std::make_shared<CutInFlight>();
  floorHole->lastCut = self;
  std::optional<FloorState> expected;
  std::shared_ptr<FloorCopy> start;
  if (before) {
    start = before->leaves;
  } else {
    expected = FloorState::Of(*floorFilter, floorHole->transform());
    start = std::make_shared<FloorCopy>(CopyFloor(*floorFilter->mesh, floorHole->transform()));
  }
  const Placement cutterAt = PlacementOf(cutGo.transform());
  // Without a thread, a worker outside the program may do it; the job then only takes its
  // answer, and works the split out itself when there is none.
  RemoteWorker* remote = jobs->remote();
  if (remote && (!before || before->remoteId != 0)) {
    Cutting::SplitRequest request{before ? before->remoteId : 0, before ? FloorCopy{} : *start, *cutter, cutterAt,
                                  linePoses0};
    self->remoteId = remote->Send(Cutting::EncodeSplitRequest(request));
  } else if (remote) {
    remote->CountUnsent();  // it chains on a cut the worker never had
  }
  JobQueue::Result<Measure> pending = jobs->Post<Measure>(
      [start, leaves = self->leaves, cutter = Mesh(*cutter), cutterAt, loop = linePoses0, remote, id = self->remoteId] {
        std::optional<Measure> answer;
        if (id != 0)
          if (std::optional<std::string> bytes = remote->Take(id)) answer = Cutting::DecodeMeasure(*bytes);
        Measure m = answer ? std::move(*answer) : MeasureCut(*start, cutter, cutterAt, loop);
        *leaves = Cutting::FloorLeft(*start, m);
        return m;
      });

  for (int i = 0; i < kSplitSteps; ++i) co_await NextFrame{};

  Measure m = std::move(pending.Get());
  Debug::Replay(m.log);
  if (before) expected = before->landed;
  bool accepted = m.Accepted();
  if (callback) callback(accepted);

  // Something other than a cut (the developer hole cutter) may have changed the floor
  // since: measure again on the floor as it is now, so that this cut never puts back what
  // that took away.
  floorHole = hole.get();
  floorFilter = floorHole ? floorHole->GetComponent<MeshFilter>() : nullptr;
  const bool asMeasured = floorFilter && floorFilter->mesh && expected && expected->Is(*floorFilter, floorHole->transform());
  bool remeasured = false;
  if (accepted && floorFilter && floorFilter->mesh && !asMeasured)
    if (GameObject* c = cutObj.get()) {
      remeasured = true;
      FloorCopy now = CopyFloor(*floorFilter->mesh, floorHole->transform());
      const Placement at = PlacementOf(c->transform());
      m = std::move(jobs->Post<Measure>([&] { return MeasureCut(now, *cutter, at, linePoses0); }).Get());
      Debug::Replay(m.log);
    }

  // The next cut's split started from what this one's job left: it may trust that only
  // when this cut landed on the floor it was measured on.
  auto settle = [&] {
    self->settled = true;
    if (asMeasured && !remeasured && floorFilter && floorFilter->mesh)
      self->landed = FloorState::Of(*floorFilter, floorHole->transform());
  };
  if (!m.Accepted() || !floorFilter) settle();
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
    settle();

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
