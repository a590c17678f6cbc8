#pragma once
// A character, the player's or a rival's: turns input into its per-frame step, keeps its
// two cut lines growing under the saw, finds the crossings of its newest segment, traces
// the loops they close and hands the largest to the cut.
#include "cutting/cut_coroutine.hpp"
#include "lines/intersection_registry.hpp"
#include "lines/trace_loop.hpp"
#include "platform/input/steering.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/scene/not_copied.hpp"
#include "platform/time/routine.hpp"
#include "platform/tween/easing.hpp"

#include <functional>
#include <string>
#include <vector>

class Animator;
class Camera;
class CharacterMover;
class CutHole;
class CutLine;
class Joystick;
class MatchTally;
class MatchServices;
class MeshRenderer;
class ParticleSystem;
class Saw;
class Text;
class Web;

class ControlMove : public Behaviour {
 public:
  // Steering and motion.
  float moveSpeed = 1;
  float turnSpeed = 4;
  std::string hAxis = "Horizontal";
  std::string vAxis = "Vertical";
  bool useNPC = false;
  bool enableMove = true;
  Quat lookDir{0, 0, 0, 0};
  /// The input of the latest step.
  Steering steering;

  // Cut lines and loops.
  Ref<GameObject> linePrefab;
  int step = 10;
  int maxPointCount = 20;
  float minCutArea = 3;
  Ref<GameObject> sawPoint;
  Ref<GameObject> sparklePrefab;
  /// The logical line, which keeps its points itself, and the visual line, drawn with its
  /// renderer; `clv` is the visual line's CutLine.
  Ref<CutLine> line;
  Ref<LineRenderer> lineVisual;
  Ref<CutLine> clv;
  int remain = 0;
  int stayCount = 0;
  int stayMax = 90;
  float stayRadius = 2;
  std::vector<int> debug;

  // Presentation and partners (found at creation).
  Ref<Saw> saw;
  Ref<Animator> anim;
  Ref<MeshRenderer> render;
  Ref<Text> pogoTxt;
  /// The match's registry, materials and sounds.
  Ref<MatchServices> mg;
  Ref<CharacterMover> ctrl;
  Ref<Camera> cam;
  Ref<Joystick> joystick;

  // Read by the cut, the jumps and the webs.
  int flashLoop = 3;
  float flashInterval = 1;
  Color flashColor{1, 0, 0, 1};
  float shakeStrength = 0.5f;
  int shakeVibrato = 10;
  int pogoCount = 2;
  float tapJumpTime = 1;
  bool tapJumping = false;
  int webCount = 2;
  Ref<Text> webTxt;

  // Webs and freezing (webs.cpp).
  /// The thrown web (carries a Web) and the countdown shown over a frozen character.
  Ref<GameObject> webPrefab;
  Ref<GameObject> countDownPrefab;
  /// Whole seconds of freeze still to come.
  int freezeRemain = 0;
  /// The latest freeze routine; a new freeze stops it.
  NotCopied<RoutineHandle> ct;
  /// The countdown and the web shown during the current freeze.
  Ref<GameObject> count;
  Ref<GameObject> webObj;

  // The tap jump (tap_jump.cpp).
  Ease tapJumpMode = Ease::Unset;
  /// The saw is shown while riding, the pogo stick while jumping.
  Ref<GameObject> sawTool;
  Ref<GameObject> pogoStick;
  /// Played at take-off and at landing.
  Ref<ParticleSystem> smoke;

  /// Loops handed to the cut so far.
  int cutsRequested = 0;
  /// The match's count of cuts and falls (found at creation; none in a bare scene).
  Ref<MatchTally> tally;
  /// Game time at which a piece broke under this rider, and whether a stay cut made it:
  /// what a fall soon after is put down to.
  double pieceBrokeAt = -1e9;
  bool pieceWasStayCut = false;
  /// The floor's mesh holder (found at creation).
  Ref<CutHole> ch;

  // Rival behaviour.
  float NPCTurnFactor0 = 10;
  float randomInterval = 3;
  float attackInterval = 10;
  float attackProb = 0.5f;
  float attackMoveDist = 5;
  float webProb = 0.005f;
  float tRemain = 0;
  int action = -1;
  Vec3 targetPos{0};
  Ref<GameObject> targetTrans;
  Ref<ControlMove> cmTarget;
  Vec3 moveDir0{0};
  float NPCTurnFactor = 10;
  int clockwise = 1;

  void Awake() override;
  void Start() override;
  void Update() override;
  /// Leaving the match: the lines are let go of, the player's saw stops.
  void OnDestroy() override;

  /// One frame of steering, moving, sawing and loop finding; sideways input runs along world
  /// x, forward input along world z.
  void CombinedMove(Steering input);
  /// Hands a loop to the cut: one cut routine starts on this character.
  void CutMesh(const Loop& targetLoop);
  /// The cut of the floor along a loop; `callback` (may be empty) hears whether it was accepted.
  Routine CutCoroutine(Loop linePoses0, std::function<void(bool)> callback);
  /// What this character's cuts are made with (flash, shake, debug, line template, materials).
  CutSettings CutSettingsOf();
  /// Offered to every character just before a piece shatters: a rider on it, pushed up or
  /// to the right (joystick, or keyboard axes while the joystick is idle), hops off it.
  void TriggerEdgeJump(GameObject& planeObj);
  /// Turn round, hop to `landing` (the root's end position), turn back; movement and capsule off.
  Routine EdgeJumpCoroutine(Vec3 landing);

  /// Throws one web at the character whose object is `targetTrans` (nothing while this one
  /// cannot move or has no webs left; the player is told it has none, see Refuse).
  void ThrowWeb(GameObject& targetTrans);
  /// The player asked for a jump or web with none left: `counter` shakes and flashes (its
  /// UiShake), a short sound plays and the lightest haptic pulse runs.
  void Refuse(const Ref<Text>& counter);
  /// The player throws a web at this character.
  void ThrowWebAtMe();
  /// Freezes this character for the web's freezeTime; a freeze under way starts over.
  void Freeze(Web& web);
  /// The freeze routine; its first step takes the web, so it must start at once (Freeze does).
  Routine FreezeCoroutine(Web& web);

  /// The pogo jump to a floor point: turn toward it, jump, turn back, land (with no jumps
  /// left the player is told so, see Refuse).
  Routine TapJumpCoroutine(Vec3 targetPos);
  /// The jump's turn in degrees from `forward` toward `toTarget`, both in 3D: positive when
  /// the turn about up is clockwise seen from above.
  static float TapTurnAngle(const Vec3& forward, const Vec3& toTarget);

  /// The disc cut around a character that stands still, shrinking until a cut succeeds.
  Routine StayCutCoroutine();
  /// The stay cut's outline: 20 points at radius r around `centre`, at the line height.
  static Loop StayCutDisc(const Vec3& centre, float r);

  /// The rival branch of the frame.
  void NPCStep();
  /// Steers off a piece being cut away; true when it steered this frame.
  bool NPCEscapeHole();
  void NPCMoveToward(const Vec3& target);
  void NPCAttack(const Vec3& target);
  void NPCCirCleAround(const Vec3& center, int clockwise);

  /// Lets go of the current pair of lines (they stay and decay) and starts a new pair.
  void SplitLine();
  /// Crossings of the newest segment vb0->vb1 (starting at index i0 of lb) with line la,
  /// inserted into both lines and registered. Returns the crossing points found.
  std::vector<Vec3> CheckIntersect(CutLine& la, CutLine& lb, Vec3 vb0, Vec3 vb1, int i0);
  /// Crossings of the newest segment with the rest of its own line lb.
  std::vector<Vec3> CheckIntrasect(CutLine& lb, Vec3 vb0, Vec3 vb1, int i0);
  /// The walk-and-log variant of CheckIntersect; collects nothing.
  Routine CheckIntersectCoroutine(Ref<CutLine> la, Ref<CutLine> lb, Vec3 vb0, Vec3 vb1, int i0);
  /// The closed loops around `start` found by one walk from node (lr, index).
  std::vector<Loop> TraceLoop(CutLine& lr, int index, const Vec3& start) const;
  /// Where a crossing point on the newest segment goes in lb.
  int CalculateIndex(const Vec3& vp, const CutLine& lb, int i0) const;
  /// Registry shift after a point was inserted into `line` at insertIndex.
  void RemapIntersections(const CutLine& line, int insertIndex);
  /// Registry shift after the head point of `line` was removed.
  void ReduceIntersections(const CutLine& line);

  bool HasDebug(int flag) const;
  /// Keeps the loops larger than minCutArea and cuts the largest (the first of equals).
  void SelectAndCut(const std::vector<Loop>& loops, bool ownLine);

  // Mesh tools without callers in play (bodies in mesh_operations.cpp).
  /// The (x, z) pairs of the points, in order.
  static std::vector<Vec2> Vertices2D(const std::vector<Vec3>& vertices);
  /// Recomputes normals and tangents of every mesh drawn by `a` and its active descendants.
  static void UpdateMesh(GameObject& a);
  /// Labels each point with its index, using copies of the match's text template.
  static GameObject& DebugSurface(const std::vector<Vec3>& linePoses, const GameObject& txtPrefab);

  void OnCloned(const CloneMap& map) override;

 private:
  IntersectionRegistry* Registry() const;
  /// The crossings of the newest segment and the loops they close.
  void DispatchCrossings();
  void StartStayCut();
  CutSettings CutSettingsOf(bool stayCut);
  /// Notes a piece about to break when this rider stands on it.
  void NoteBreakingPiece(const GameObject& piece, bool stayCut);
};
