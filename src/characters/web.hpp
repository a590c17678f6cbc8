#pragma once
// The thrown web. It holds its victim for `freezeTime` seconds, and while it flies it
// trails a silk thread that shows its arc.
#include "platform/scene/line_renderer.hpp"
#include "platform/time/routine.hpp"

class Web : public Behaviour {
 public:
  /// Whole seconds its victim stays frozen.
  int freezeTime = 3;
  /// Points of the trailing thread at most; it shrinks away once the web rests.
  int threadLength = 12;

  void Awake() override;
  void Update() override;

 private:
  Ref<LineRenderer> thread_;
  Vec3 last_{0};
};
