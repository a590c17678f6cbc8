#pragma once
// The tween service: every tween running on its own, advanced once per frame in the
// engine's tween phase by the frame's game time (a time scale of 0 holds them all).
// Tweens of an object that is removed from the scene end without touching it.
#include "platform/scene/scene.hpp"
#include "platform/tween/tween.hpp"

#include <memory>
#include <vector>

class Tweens : private Scene::Listener {
 public:
  explicit Tweens(Scene& scene);
  ~Tweens() override;
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  /// The service the tween factories add to. Set by the engine (or a test).
  static Tweens* current();
  static void SetCurrent(Tweens* t);

  /// Takes a new tween in; it plays from the coming tween phase on (unless paused first).
  Tween Add(std::shared_ptr<TweenCore> core);
  /// The tween phase: plays every tween on by dt seconds. Tweens added meanwhile wait
  /// for the next phase.
  void Step(float dt);
  /// Ends every tween that writes to `target` (a sequence holding one ends as a whole);
  /// with `complete` they jump to their ends and run OnComplete. Returns how many ended.
  int Kill(const Transform& target, bool complete = false);
  /// Ends every tween.
  int KillAll(bool complete = false);
  /// Tweens running on their own (those inside sequences not counted).
  int count() const;

 private:
  void OnRemoving(GameObject& go) override;

  Scene& scene_;
  std::vector<std::shared_ptr<TweenCore>> live_;
  std::vector<std::shared_ptr<TweenCore>> stepping_;  // reused each phase
};
