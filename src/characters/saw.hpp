#pragma once
// The saw tool under a rider: a quick side-to-side sawing motion, played while the rider
// moves and paused while it stands.
#include "platform/scene/not_copied.hpp"
#include "platform/time/routine.hpp"
#include "platform/tween/sequence.hpp"

class Saw : public Behaviour {
 public:
  /// The sawing motion; a copy builds its own at Start.
  NotCopied<Sequence> sq;
  Vec3 localPos0{0};

  void Start() override;
  void Play();
  void Pause();
  bool playing() const { return sq->IsPlaying(); }
};
