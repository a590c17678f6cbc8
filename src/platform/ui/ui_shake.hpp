#pragma once
// A HUD element's "not now": it shakes sideways and its text and image flash a warning colour
// for a moment, then settle back where and as they were. Game-time driven and free of random
// numbers, so a match plays the same with or without it.
#include "platform/scene/component.hpp"

class UiShake : public Component {
 public:
  /// Seconds of game time the shake lasts.
  float duration = 0.45f;
  /// Sideways reach at the start, in reference pixels; it fades to nothing.
  float strength = 12;
  /// Full swings over the duration.
  float swings = 4;
  /// The colour the text and image flash (blended back to their own over the duration).
  Color flash{1, 0.32f, 0.28f, 1};

  /// Another element that shakes along (a counter's icon beside its text).
  Ref<UiShake> along;

  /// Starts the shake (and the one along), or starts it over while one runs.
  void Play();
  bool playing() const { return elapsed_ >= 0; }

  void Update() override;
  void OnCloned(const CloneMap& map) override { along = map.Remap(along); }

 private:
  void Apply(float t);

  float elapsed_ = -1;  // below 0: at rest
  Vec2 restOffset_{0};
  Color restText_{1, 1, 1, 1}, restImage_{1, 1, 1, 1};
};
