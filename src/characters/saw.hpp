#pragma once
// The saw tool under a rider: a quick side-to-side sawing motion, played while the rider
// moves and paused while it stands.
#include "platform/time/routine.hpp"
#include "platform/tween/sequence.hpp"

class Saw : public Behaviour {
 public:
  Sequence sq;
  Vec3 localPos0{0};

  void Start() override;
  void Play();
  void Pause();
  bool playing() const { return sq.IsPlaying(); }

  Saw() = default;
  Saw(const Saw& o) : Behaviour(o) {}  // a copy builds its own motion at Start
};
