#pragma once
// The scene's flight runner: moves any number of objects along Bezier arcs and, as each one
// arrives, runs the actions bound to `myEvent` with that flight as `curItem`. Webs are the
// flights in play; FreezeCollider is the action that freezes their victims.
#include "characters/bezier_component_class.hpp"
#include "platform/time/routine.hpp"

#include <functional>
#include <optional>
#include <vector>

class PlayBezier : public Behaviour {
 public:
  /// Argument-free actions, run once per arriving flight.
  std::vector<std::function<void()>> myEvent;
  /// The runner made last.
  static Ref<PlayBezier> i;
  /// Flights in progress, in the order they were added.
  std::vector<BezierComponentClass> L;
  /// The flight that has just arrived.
  std::optional<BezierComponentClass> curItem;

  void Awake() override;
  void Update() override;

  /// A flight of `orginal` to `destination` with arc height h and progress per second `speed`.
  void AddAnim(GameObject& orginal, GameObject& destination, float h, float speed);
  /// A flight that switches `showWhenComplete` on as it arrives.
  void AddAnimWithPuff(GameObject& orginal, GameObject& destination, float h, GameObject* showWhenComplete);
  /// Advances every flight and hands the arrived ones to myEvent, in the order they were added.
  void UpdateAnim();
  /// Removes the arrived flight's object.
  void SimpleDestroy();
  /// Freezes the arrived flight's destination with the flown web; nothing when the
  /// destination has gone or either side is not what a web flight joins.
  void FreezeCollider();
  /// The runner of `scene`: the last one made, or the first found there.
  static PlayBezier* Of(Scene& scene);

 private:
  std::vector<BezierComponentClass> arrived_;
};
