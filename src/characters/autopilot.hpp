#pragma once
// A steering source beside the joystick: rides the player's character from what a player
// sees on the screen (riders, trails, holes, flashing pieces, props, the plate's edge) and
// hands in the same stick values, taps and web throws a player's fingers would. It draws no
// random numbers and never looks ahead in time, so a seed gives the same match with it as
// with a player who moved the same way. The key o hands the rider to it and back.
#include "platform/math/vec.hpp"
#include "platform/time/routine.hpp"

#include <vector>

class ControlMove;
class Panel;

class Autopilot : public Behaviour {
 public:
  /// The key that switches it on and off.
  static constexpr const char* kToggleKey = "o";

  /// The rider it steers (the player).
  Ref<ControlMove> cm;
  /// Steering now; off, it leaves the stick alone.
  bool active = false;
  /// The orbit radius around a rival it hunts, in floor units.
  float orbitRadius = 4.5f;

  void Update() override;

  /// Switches it on or off; off lets go of the stick (from the next frame, as its steering).
  void SetActive(bool on);

 private:
  struct Piece {
    Ref<GameObject> object;
    int firstFrame = 0;
  };
  struct Pointer {
    Vec3 world;
    bool down;
  };

  void Steer(ControlMove& me);
  ControlMove* PickTarget(const ControlMove& me, Vec2 from) const;
  /// Seconds until the piece under `at` breaks, as a player counts them from its first
  /// flash; negative when no piece is there.
  float PieceTimeLeft(const Vec3& at) const;
  void WatchPieces();
  void Tap(const Vec3& world, int presses);
  void FeedPointer();
  /// True while a panel covers the game (won, lost, paused): where a player lets go.
  bool PanelShowing();

  std::vector<Piece> pieces_;
  std::vector<Pointer> pointer_;
  std::vector<Ref<Panel>> panels_;  // found once, shown or not
  Ref<ControlMove> target_;
  int retarget_ = 0;
  int clockwise_ = 1;
  int lastWebFrame_ = -1000;
  int lastJumpFrame_ = -1000;
};
