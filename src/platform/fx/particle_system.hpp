#pragma once
// A small CPU particle effect: bursts and a steady rate, simulated in game time. Hosts draw
// the particle list; the simulation uses its own generator so effects never shift the
// game's random numbers.
#include "platform/math/random.hpp"
#include "platform/scene/component.hpp"

#include <vector>

class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
  };

  // Settings (scene values).
  float duration = 1;         ///< seconds a Play lasts (the steady rate stops after it)
  bool loop = false;          ///< restart after duration
  bool playOnAwake = false;
  int burstCount = 20;        ///< particles emitted at once by Play
  float rate = 0;             ///< particles per second while playing
  float lifetime = 0.6f;
  float speed = 3;
  float size = 0.15f;
  float endSizeFactor = 0.2f; ///< size at the end of life, relative to the start
  float spreadAngle = 60;     ///< cone half-angle around the object's up axis, degrees
  float gravity = 0;          ///< downward acceleration, units/s^2
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  int maxParticles = 200;
  /// Removes the object once a Play has run out and its last particle has died.
  bool destroyWhenDone = false;

  void Play();
  void Stop(bool clear = false);
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Colour and size of a particle at its age, for drawing.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Awake() override;
  void Update() override;

  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& o);

 private:
  std::vector<Particle> particles_;
  Rng rng_;
  float elapsed_ = 0;
  float toEmit_ = 0;
  bool playing_ = false;
  bool played_ = false;
};
