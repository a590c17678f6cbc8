/*
 * Turns a rider's steering into motion and the trail behind it into cuts in the floor. While
 * movement is enabled, the player's axes or joystick go to CombinedMove each frame, which moves
 * the rider, trims the old end of its lines and samples the saw's position. The visual line gets a
 * point every frame over floor, the logical line one every `step` such frames. Each new logical
 * segment is tested against the lines in the scene, and the largest loop it closes becomes a cut;
 * standing still long enough starts a stay cut instead. Awake comes first, since the rest relies
 * on the references and the point limit it sets.
 */
#include "characters/control_move.hpp"

#include "characters/match_services.hpp"
#include "characters/match_tally.hpp"
#include "characters/saw.hpp"
#include "cutting/cut_hole.hpp"
#include "geometry/areas.hpp"
#include "lines/cut_line.hpp"
#include "lines/debug_dumps.hpp"
#include "lines/line_utils.hpp"
#include "names/layer_names.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/fx/particle_system.hpp"
#include "platform/input/input.hpp"
#include "platform/log/check.hpp"
#include "platform/log/debug.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/animator.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {
// A line that is gone counts as empty, so callers need no null test of their own.
int Count(const Ref<LineRenderer>& l) { return l ? l->positionCount() : 0; }
int Count(const Ref<CutLine>& l) { return l ? l->points.positionCount() : 0; }
}  // namespace

bool ControlMove::HasDebug(int flag) const { return std::find(debug.begin(), debug.end(), flag) != debug.end(); }

void ControlMove::OnCloned(const CloneMap& map) {
  map.RemapInPlace(sawPoint);
  map.RemapInPlace(line);
  map.RemapInPlace(lineVisual);
  map.RemapInPlace(clv);
  map.RemapInPlace(render);
  map.RemapInPlace(pogoTxt);
  map.RemapInPlace(webTxt);
  map.RemapInPlace(sawTool);
  map.RemapInPlace(pogoStick);
  map.RemapInPlace(smoke);
}

void ControlMove::Awake() {
  saw = gameObject().GetComponentInChildren<Saw>(true);
  anim = gameObject().GetComponentInChildren<Animator>(true);
  mg = scene().FindObjectOfType<MatchServices>();
  ctrl = GetComponent<CharacterMover>();
  ch = scene().FindObjectOfType<CutHole>();
  tally = scene().FindObjectOfType<MatchTally>();
  cam = Camera::main();
  // `step` divides the point limit below and paces the sampling, so it has to be positive before
  // either use. With 100 points and a step of 5 the limit becomes 200 points, still 1000 frames of
  // trail.
  if (step <= 0) {
    Debug::Log("{0}: step {1} is not a frame count; using 1", gameObject(), step);
    step = 1;
  }
  // The count is given for a step of 10 and keeps the line's length in frames the same.
  maxPointCount = maxPointCount * 10 / step;
  joystick = scene().FindObjectOfType<Joystick>();
  if (Joystick* j = joystick.get()) Debug::Log("{0}", j->gameObject().path());
}

void ControlMove::Start() {
  SplitLine();
  if (Text* t = pogoTxt.get()) t->text = fmt::format("x {}", pogoCount);
  if (Text* t = webTxt.get()) t->text = fmt::format("x {}", webCount);
}

void ControlMove::Update() {
  if (!enableMove) return;
  if (useNPC) {
    NPCStep();
    return;
  }
  float v = Input::GetAxis(vAxis), h = Input::GetAxis(hAxis);
  // The axes win over the joystick once either passes 0.1. With no joystick the steering is zero,
  // but CombinedMove still runs, so standing still is counted.
  if (std::abs(v) > 0.1f || std::abs(h) > 0.1f) {
    CombinedMove({.horizontal = h, .vertical = v});
  } else {
    Joystick* j = joystick.get();
    CombinedMove(j ? j->Value() : Steering{});
  }
}

void ControlMove::CombinedMove(Steering input) {
  // A NaN or infinity let through here would spread into the rotation and position and stay there.
  const float x = std::isfinite(input.horizontal) ? input.horizontal : 0.0f;
  const float y = std::isfinite(input.vertical) ? input.vertical : 0.0f;
  steering = {.horizontal = x, .vertical = y};
  // Direction.
  Vec3 d = Vectors::Normalized(Vec3(x, 0, y));
  // Squared length: the 0.1 threshold below means a stick pushed about 0.32 from its centre. A
  // push of 0.3 gives 0.09 and counts as standing still.
  float m = x * x + y * y;
  MatchServices* manager = mg.get();

  AudioSource* sawAudio = manager ? manager->SawAudio() : nullptr;

  // Motion.
  float dt = Time::deltaTime();
  Animator* animator = anim.get();
  if (m > 0.1f) {
    // The model rides backwards, hence the half turn. Stick right (1, 0) gives 90 + 180 = 270
    // degrees, so forward points to -x and the negated move below goes to +x.
    Quat target = Rotation::AngleAxis(std::atan2(d.x, d.z) * 57.29578f + 180.0f, Vectors::up);
    // Clamped so that a long frame ends on the target instead of turning past it.
    lookDir = Rotation::Nlerp(lookDir, target, std::clamp(dt * turnSpeed, 0.0f, 1.0f));
    transform().SetRotation(lookDir);
    if (Saw* s = saw.get()) s->Play();
    // The saw sound belongs to the match services, not to the rider; a rival standing still would
    // otherwise pause it for the player.
    if (!useNPC && sawAudio && !sawAudio->isPlaying()) sawAudio->Play();
    Vec3 move = -7.0f * moveSpeed * dt * transform().forward();
    if (CharacterMover* c = ctrl.get(); c && c->enabled)
      c->Move(move);
    else
      transform().SetPosition(transform().position() + move);
    if (animator) animator->SetFloat("Speed", std::min(glm::length(Vectors::Normalized(Vec2(y, x))), 1.0f));
  } else {
    if (Saw* s = saw.get()) s->Pause();
    if (!useNPC && sawAudio) sawAudio->Pause();
    if (animator) animator->SetFloat("Speed", 0);
  }

  // While game time stands still (paused, or after a loss) the lines and the stay count
  // hold: no trimming, no sampling, no counting, no new lines.
  if (!(dt > 0)) return;

  // Trim the head; the count is read afresh on every test.
  if (CutLine* l = line.get()) {
    // The excess shrinks while `i` grows, so with one point dropped per pass an excess of 4 loses
    // 2 now and the rest over later frames. Each logical point takes `step` visual ones with it,
    // which keeps both lines about equally long in time.
    for (int i = 0; i < l->points.positionCount() - maxPointCount; ++i) {
      Utils::RemoveHeadFromLine(l->points);
      ReduceIntersections(*l);
      if (LineRenderer* v = lineVisual.get())
        for (int k = 0; k < step; ++k) v->RemoveFirst();
    }
  }

  // Standing still.
  if (m <= 0.1f) {
    // Counts frames, not seconds. Moving does not clear it at once: that waits for a logical
    // sample that completes a segment.
    stayCount += 1;
    if (stayCount > stayMax) {
      stayCount = 0;
      StartStayCut();
    }
    return;
  }

  // No floor under the saw: let go of the lines.
  GameObject* sp = sawPoint.get();
  Vec3 saw3 = sp ? sp->transform().position() : transform().position();
  RaycastHit hit;
  int board = Layers::NameToLayer(LayerNames::kBoard);
  Physics* physics = Physics::current();
  if (!physics || !physics->Raycast(saw3, Vectors::down, 1000, hit, LayerNames::kBoard) || !hit.gameObject ||
      hit.gameObject->layer != board) {
    // An empty pair is kept: replacing it would only leave another empty pair behind.
    if (Count(line) > 0 || Count(lineVisual) > 0) SplitLine();
    return;
  }

  // Visual sample.
  Vec3 p(saw3.x, 0.05f, saw3.z);
  if (LineRenderer* v = lineVisual.get()) v->Append(p);

  // Pacing.
  remain -= 1;
  // With `remain` at 10, nine frames return here and the tenth takes the sample.
  if (remain > 0) return;
  remain = step;

  // Logical sample.
  CutLine* l = line.get();
  if (!l) return;
  l->points.Append(p);
  if (GameObject* sparkle = sparklePrefab.get()) scene().Instantiate(*sparkle, p, Rotation::identity);

  // Crossings and the loops they close.
  if (l->points.positionCount() < 2) return;
  stayCount = -1;
  DispatchCrossings();
}

// Tests the newest segment of the rider's own line against every non-visual line, its own
// included. The line must hold at least two points, which the caller checks.
void ControlMove::DispatchCrossings() {
  POGOSAW_ASSERT(line, "crossings of a rider whose logical line has gone");
  CutLine& own = *line;
  int n = own.points.positionCount();
  Vec3 vb0 = own.points.GetPosition(n - 2), vb1 = own.points.GetPosition(n - 1);
  int i0 = n - 2;
  IntersectionRegistry* reg = Registry();
  if (!reg) return;
  auto lines = scene().FindObjectsOfType<CutLine>();
  for (CutLine* c : lines) {
    if (c->visual) continue;
    CutLine* other = c;
    // `own` is a plain reference to this line, so it may be used only while the line still exists.
    if (!line) continue;
    bool ownLine = other == line.get();
    std::vector<Vec3> found = ownLine ? CheckIntrasect(own, vb0, vb1, i0) : CheckIntersect(*other, own, vb0, vb1, i0);
    if (found.empty()) continue;
    std::vector<Loop> loops;
    if (HasDebug(1)) {
      const char* holder = ownLine ? "intraPoints" : "iPoints";
      if (!scene().Find(holder)) scene().CreateObject(holder);
      if (MatchServices* m = mg.get()) Utils::DebugIntersections(m->intersections, "Global intersections: ");
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Vec3& p = found[k];
      if (HasDebug(1)) {
        const char* holder = ownLine ? "intraPoints" : "iPoints";
        GameObject& marker = scene().CreateObject(LogText(p));
        if (GameObject* parent = scene().Find(holder)) marker.transform().SetParent(&parent->transform());
        marker.transform().SetLocalScale(Vec3(0.1f));
        marker.transform().SetPosition(p);
      }
      // Only the last crossing's loops are weighed: the others are logged, not walked.
      if (k + 1 < found.size())
        Lines::TraceStarts(own, p, ownLine);
      else
        loops = Lines::TraceLoopsThrough(*reg, own, p, ownLine);
    }
    SelectAndCut(loops, ownLine);
  }
}

// Starts at most one cut per call, for the largest loop above minCutArea; on a tie the first wins.
// Areas are compared without sign, so winding does not matter: with a minimum of 1, areas 0.5, -3
// and 2 keep two loops and cut the second.
void ControlMove::SelectAndCut(const std::vector<Loop>& loops, bool ownLine) {
  std::vector<Loop> kept;
  const Loop* best = nullptr;
  float bestArea = 0;
  for (const Loop& loop : loops) {
    float area = std::abs(Utils::CalculateArea(loop));
    Debug::Log("Loop area: {0}", area);
    if (area > minCutArea) {
      kept.push_back(loop);
      if (area > bestArea) {
        // Points into `loops`, not `kept`, whose elements move as it grows.
        best = &loop;
        bestArea = area;
      }
    }
  }
  Loop chosen = best ? *best : Loop();
  if (ownLine)
    for (const Loop& loop : kept) Utils::DebugList(loop, "Filter loop points: ");
  Debug::Log("filter loops count = {0}", kept.size());
  if (!kept.empty()) CutMesh(chosen);
}

void ControlMove::CutMesh(const Loop& targetLoop) {
  ++cutsRequested;
  // The callback holds its own copy of the tally reference rather than `this`, so it can run after
  // the rider is gone. Requests are counted at once, loop cuts only when one is reported as made.
  Cutting::StartCut(scene(), CutSettingsOf(false), targetLoop, [t = tally](bool cut) {
    if (MatchTally* m = t.get(); m && cut) ++m->loopCuts;
  });
}

CutSettings ControlMove::CutSettingsOf() { return CutSettingsOf(false); }

// Records the break only if the first piece below the saw is the one breaking; over another piece
// or none, the earlier record stays.
void ControlMove::NoteBreakingPiece(const GameObject& piece, bool stayCut) {
  GameObject* sp = sawPoint.get();
  Vec3 origin = sp ? sp->transform().position() : transform().position();
  RaycastHit hit;
  Physics* physics = Physics::current();
  if (!physics || !physics->Raycast(origin, Vectors::down, 1000, hit, LayerNames::kHole) || hit.gameObject != &piece)
    return;
  pieceBrokeAt = Time::timeAsDouble();
  pieceWasStayCut = stayCut;
}

CutSettings ControlMove::CutSettingsOf(bool stayCut) {
  // Looked up again in case Awake found none or it has since gone.
  if (!ch) ch = scene().FindObjectOfType<CutHole>();
  POGOSAW_ASSERT(ch, "a cut in a scene without the floor's CutHole");
  CutSettings s;
  s.floor = ch;
  s.flashLoop = flashLoop;
  s.flashInterval = flashInterval;
  s.flashColor = flashColor;
  s.shakeStrength = shakeStrength;
  s.shakeVibrato = shakeVibrato;
  s.debug = HasDebug(1);
  s.haptics = !useNPC;
  s.lineTemplate = linePrefab;
  if (MatchServices* m = mg.get()) {
    s.pieceMaterial = m->whiteMat;
    s.sounds = m->ah;
  }
  // Every rider still on the piece may hop off it; the cut may outlive this one.
  s.beforeShatter = [&scene = scene(), stayCut](GameObject& piece) {
    // Riders are looked up when the piece breaks, not when the cut starts, so the list holds those
    // present then. The break is noted before the jump is triggered.
    for (ControlMove* c : scene.FindObjectsOfType<ControlMove>()) {
      c->NoteBreakingPiece(piece, stayCut);
      c->TriggerEdgeJump(piece);
    }
  };
  return s;
}

// The settings are built at the call itself, and `true` marks the piece as a stay cut for the
// riders on it.
Routine ControlMove::CutCoroutine(Loop linePoses0, std::function<void(bool)> callback) {
  // Its one caller in play is the stay cut.
  return Cutting::CutCoroutine(scene(), CutSettingsOf(true), std::move(linePoses0), std::move(callback));
}

