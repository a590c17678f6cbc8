/*
 * Simulates short-lived particles held in one list that the host reads for drawing. Play and the
 * steady rate in Update both add to it through Emit. Each Update emits first, then ages, moves and
 * removes particles, and only then decides whether the object is finished.
 */
#include "platform/fx/particle_system.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

#include <algorithm>
#include <cmath>

// Copies the settings only: particles, timers, flags and the generator start fresh, so a copy of a
// running effect is idle. A new setting has to be added to this list too.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      duration(o.duration), loop(o.loop), playOnAwake(o.playOnAwake), burstCount(o.burstCount), rate(o.rate),
      lifetime(o.lifetime), speed(o.speed), size(o.size), endSizeFactor(o.endSizeFactor),
      spreadAngle(o.spreadAngle), gravity(o.gravity), startColor(o.startColor), endColor(o.endColor),
      maxParticles(o.maxParticles), destroyWhenDone(o.destroyWhenDone) {}

void ParticleSystem::Awake() {
  // Seeded before Play, because the opening burst already draws from the generator.
  rng_.Seed(gameObject().serial() * 7919u + 17u);
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  playing_ = true;
  played_ = true;
  elapsed_ = 0;
  toEmit_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  const Transform& t = transform();
  Vec3 origin = t.position();
  Quat rot = t.rotation();
  float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // Uniform direction in a cone around up.
    float cosMax = std::cos(spread);
    // Drawing the cosine evenly spreads directions evenly over the cone's cap; at 60 degrees z
    // runs from 0.5 to 1.
    float z = 1 - rng_.Value() * (1 - cosMax);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    float phi = rng_.Range(0.0f, 6.2831853f);
    Vec3 dir = rot * Vec3(r * std::cos(phi), z, r * std::sin(phi));
    Particle p;
    p.position = origin;
    p.velocity = dir * speed * rng_.Range(0.6f, 1.0f);
    p.lifetime = lifetime * rng_.Range(0.7f, 1.0f);
    p.size = size * rng_.Range(0.7f, 1.0f);
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  if (playing_) {
    elapsed_ += dt;
    toEmit_ += rate * dt;
    int n = static_cast<int>(toEmit_);
    // The fraction carries over: a rate of 50 at dt 0.03 gives 1.5, so one particle now and 0.5
    // kept.
    toEmit_ -= static_cast<float>(n);
    if (n > 0) Emit(n);
    if (elapsed_ >= duration) {
      if (loop)
        Play();
      else
        playing_ = false;
    }
  }
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  // played_ spares an object whose effect has not started yet.
  if (destroyWhenDone && played_ && !isAlive()) scene().Destroy(gameObject());
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  float f = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return startColor + (endColor - startColor) * f;
}

float ParticleSystem::SizeOf(const Particle& p) const {
  float f = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  // With endSizeFactor 0.2, a particle of size 0.1 is 0.06 halfway through its life.
  return p.size * (1 + (endSizeFactor - 1) * f);
}
