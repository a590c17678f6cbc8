/*
 * Builds the tweens that move, turn, scale, colour, shake and hop a target, and hands them to the
 * current tween service. Each one reads its start value once in Capture, when it first gets past
 * its delay, and Apply then works out the value from that start, the end and the eased progress.
 * Because a value is not built up from the frame before, loops can run backwards or be replayed.
 * Targets are looked up again on each call and may be gone by then.
 */
#include "platform/tween/tweening.hpp"

#include "platform/log/debug.hpp"
#include "platform/math/rotation.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/tween/shake_path.hpp"
#include "platform/tween/tweens.hpp"

#include <glm/common.hpp>

#include <cmath>

namespace {
// Exact at both ends: e = 0 gives a and e = 1 gives b, bit for bit.
template <class T>
T Lerp(const T& a, const T& b, float e) {
  // The factor is not clamped: from 0 to 10, an ease that overshoots to 1.1 gives 11.
  return a * (1 - e) + b * e;
}

// Written as d > 0 so that NaN fails the test too and becomes 0, which keeps the core's rule for
// durations.
float Seconds(float d) { return d > 0 ? d : 0.0f; }

// The duration is set before the service receives the core. Without a service the core is dropped
// and the caller gets an empty handle, on which further calls do nothing.
Tween Start(std::shared_ptr<TweenCore> core, float duration) {
  Tweens* service = Tweens::current();
  if (!service) {
    Debug::Log("Tween not started: there is no tween service");
    return Tween();
  }
  core->duration = Seconds(duration);
  return service->Add(std::move(core));
}

// Base for tweens that write to a Transform. It adds the target to the link checks: the tween
// lives only while both exist, but matches an object that is either of them.
class TransformTween : public PropertyTween {
 public:
  explicit TransformTween(Transform& t) : target_(t) {}
  bool TargetsAlive() const override { return PropertyTween::TargetsAlive() && target_.get(); }
  bool Targets(const GameObject& go) const override {
    return PropertyTween::Targets(go) || target_.id() == go.transform().instanceId();
  }

 protected:
  Ref<Transform> target_;
};

class MoveTween final : public TransformTween {
 public:
  MoveTween(Transform& t, const Vec3& to, bool local) : TransformTween(t), to_(to), local_(local) {}

 protected:
  void Capture() override {
    if (Transform* t = target_.get()) from_ = local_ ? t->localPosition() : t->position();
  }
  void Apply(float, float e, long long cycle) override {
    Transform* t = target_.get();
    if (!t) return;
    Vec3 p = Lerp(from_, to_, e);
    // For Incremental loops the whole distance is added once per earlier loop: from 2 to 5,
    // halfway through the third loop (cycle 2), this gives 3.5 + 6 = 9.5.
    if (cycle) p += static_cast<float>(cycle) * (to_ - from_);
    if (local_)
      t->SetLocalPosition(p);
    else
      t->SetPosition(p);
  }

 private:
  Vec3 from_{0};
  Vec3 to_;
  bool local_;
};

class AxisMoveTween final : public TransformTween {
 public:
  AxisMoveTween(Transform& t, int axis, float to) : TransformTween(t), axis_(axis), to_(to) {}

 protected:
  void Capture() override {
    if (Transform* t = target_.get()) from_ = t->position()[axis_];
  }
  void Apply(float, float e, long long cycle) override {
    Transform* t = target_.get();
    if (!t) return;
    // The current position is read afresh so that only one axis is overwritten; tweens on the
    // other axes, or code that moves the object, keep their effect.
    Vec3 p = t->position();
    p[axis_] = Lerp(from_, to_, e) + static_cast<float>(cycle) * (to_ - from_);
    t->SetPosition(p);
  }

 private:
  int axis_;
  float from_ = 0;
  float to_;
};

// q to the power k: the same turn k times.
Quat Turns(const Quat& q, long long k) {
  // Angles are in radians. A turn close to zero has no usable axis, so it counts as no turn at
  // all.
  float angle = glm::angle(q);
  if (!(angle > 1e-7f)) return Rotation::identity;
  return glm::angleAxis(angle * static_cast<float>(k), glm::axis(q));
}

// Turns a Transform in one of two ways. FastBeyond360 blends Euler angles, so going from 0 to 720
// degrees makes two full turns; otherwise quaternions are blended along the shorter arc, where
// whole turns are lost.
class RotateTween final : public TransformTween {
 public:
  RotateTween(Transform& t, const Vec3& eulerTo, RotateMode mode, bool local)
      : TransformTween(t), toEuler_(eulerTo), to_(Rotation::Euler(eulerTo)), mode_(mode), local_(local) {}

 protected:
  void Capture() override {
    Transform* t = target_.get();
    if (!t) return;
    from_ = local_ ? t->localRotation() : t->rotation();
    fromEuler_ = Rotation::EulerAngles(from_);
  }
  void Apply(float, float e, long long cycle) override {
    Transform* t = target_.get();
    if (!t) return;
    Quat q;
    if (mode_ == RotateMode::FastBeyond360) {
      Vec3 angles = Lerp(fromEuler_, toEuler_, e) + static_cast<float>(cycle) * (toEuler_ - fromEuler_);
      q = Rotation::Euler(angles);
    } else if (cycle == 0 && e == 1) {
      // The ends of the first loop skip the slerp, so they show the stored rotations without
      // rounding error.
      q = to_;
    } else if (cycle == 0 && e == 0) {
      q = from_;
    } else {
      Quat a = from_;
      Quat b = to_;
      if (cycle) {
        // The step is the turn that takes from_ to to_, applied on the left. From 0 to 90 degrees
        // about one axis, cycle 2 therefore runs from 180 to 270.
        Quat step = to_ * glm::inverse(from_);
        a = Turns(step, cycle) * from_;
        b = step * a;
      }
      if (glm::dot(a, b) < 0) b = -b;  // the shorter way round
      q = glm::normalize(glm::slerp(a, b, e));  // unclamped: back and elastic eases overshoot
    }
    if (local_)
      t->SetLocalRotation(q);
    else
      t->SetRotation(q);
  }

 private:
  Vec3 toEuler_;
  Quat to_;
  Quat from_{1, 0, 0, 0};
  Vec3 fromEuler_{0};
  RotateMode mode_;
  bool local_;
};

class ScaleTween final : public TransformTween {
 public:
  ScaleTween(Transform& t, const Vec3& to) : TransformTween(t), to_(to) {}

 protected:
  void Capture() override {
    if (Transform* t = target_.get()) from_ = t->localScale();
  }
  void Apply(float, float e, long long cycle) override {
    Transform* t = target_.get();
    if (!t) return;
    Vec3 s = Lerp(from_, to_, e);
    if (cycle) s += static_cast<float>(cycle) * (to_ - from_);
    t->SetLocalScale(s);
  }

 private:
  Vec3 from_{1};
  Vec3 to_;
};

// Blends a material's colour, or just its alpha. The material is held weakly, so the tween does
// not keep it alive. Targets is not overridden, so a game object matches this tween only through
// its link.
class ColorTween final : public PropertyTween {
 public:
  ColorTween(const std::shared_ptr<Material>& m, const ::Color& to, bool alphaOnly)
      : material_(m), to_(to), alphaOnly_(alphaOnly) {}
  bool TargetsAlive() const override { return PropertyTween::TargetsAlive() && !material_.expired(); }

 protected:
  void Capture() override {
    if (auto m = material_.lock()) from_ = m->color;
  }
  void Apply(float, float e, long long cycle) override {
    auto m = material_.lock();
    if (!m) return;
    ::Color c = Lerp(from_, to_, e);
    if (cycle) c += static_cast<float>(cycle) * (to_ - from_);
    // With alphaOnly_ the other channels are left as they are on the material, free for another
    // tween to change.
    if (alphaOnly_)
      m->color.a = c.a;
    else
      m->color = c;
  }

 private:
  std::weak_ptr<Material> material_;
  ::Color from_{1};
  ::Color to_;
  bool alphaOnly_;
};

class ShakeTween final : public TransformTween {
 public:
  ShakeTween(Transform& t, const Vec3& strength, int vibrato, float randomness, bool snapping, bool fadeOut)
      : TransformTween(t),
        strength_(strength),
        vibrato_(vibrato),
        randomness_(randomness),
        snapping_(snapping),
        fadeOut_(fadeOut) {}

 protected:
  void Capture() override {
    if (Transform* t = target_.get()) from_ = t->localPosition();
    // The path is built here and not in the constructor because duration is set only after
    // construction. Capture runs once, so later loops replay the same offsets.
    path_.Build(duration, strength_, vibrato_, randomness_, fadeOut_);
  }
  void Apply(float, float e, long long) override {
    Transform* t = target_.get();
    if (!t) return;
    // Both ends put back the exact start position. With snapping this matters: a rest position of
    // 1.4 would otherwise be rounded to 1 and stay there.
    if (!(e > 0) || e >= 1) {
      t->SetLocalPosition(from_);
      return;
    }
    Vec3 p = from_ + path_.OffsetAt(e);
    t->SetLocalPosition(snapping_ ? glm::round(p) : p);
  }

 private:
  ShakePath path_;
  Vec3 from_{0};
  Vec3 strength_;
  int vibrato_;
  float randomness_;
  bool snapping_;
  bool fadeOut_;
};

// Moves in a straight line to the end point and adds hops along world y. Zero or negative jumps
// leave f at 0, which makes it a plain move, and a power that is not finite counts as 0.
class JumpTween final : public TransformTween {
 public:
  JumpTween(Transform& t, const Vec3& to, float power, int jumps, bool snapping)
      : TransformTween(t),
        to_(to),
        power_(std::isfinite(power) ? power : 0.0f),
        jumps_(jumps > 0 ? jumps : 0),
        snapping_(snapping) {}

 protected:
  void Capture() override {
    if (Transform* t = target_.get()) from_ = t->position();
  }
  void Apply(float t, float e, long long cycle) override {
    Transform* tr = target_.get();
    if (!tr) return;
    // The end of the first loop is set directly, so the target lands exactly on to_.
    if (cycle == 0 && e == 1 && t == 1) {
      tr->SetPosition(to_);
      return;
    }
    Vec3 p = Lerp(from_, to_, e);
    if (cycle) p += static_cast<float>(cycle) * (to_ - from_);
    // Hops follow the clock, not the ease: each is a parabola 0 -> power -> 0.
    float f = t * static_cast<float>(jumps_);
    // Only the fraction within the current hop is kept. With 2 jumps, t = 0.75 gives 1.5, then
    // 0.5, and 4 * 0.5 * 0.5 = 1 puts the target at full power, the top of the second hop.
    f -= std::floor(f);
    p.y += power_ * 4 * f * (1 - f);
    // Rounding is skipped at both ends of a loop, so a start or end off the whole-number grid is
    // kept.
    tr->SetPosition(snapping_ && t > 0 && t < 1 ? glm::round(p) : p);
  }

 private:
  Vec3 from_{0};
  Vec3 to_;
  float power_;
  int jumps_;
  bool snapping_;
};
}  // namespace

Tween Tweening::Move(Transform& target, const Vec3& to, float duration) {
  return Start(std::make_shared<MoveTween>(target, to, false), duration);
}

Tween Tweening::LocalMove(Transform& target, const Vec3& to, float duration) {
  return Start(std::make_shared<MoveTween>(target, to, true), duration);
}

Tween Tweening::MoveX(Transform& target, float to, float duration) {
  return Start(std::make_shared<AxisMoveTween>(target, 0, to), duration);
}

Tween Tweening::MoveY(Transform& target, float to, float duration) {
  return Start(std::make_shared<AxisMoveTween>(target, 1, to), duration);
}

Tween Tweening::MoveZ(Transform& target, float to, float duration) {
  return Start(std::make_shared<AxisMoveTween>(target, 2, to), duration);
}

Tween Tweening::Rotate(Transform& target, const Vec3& eulerTo, float duration, RotateMode mode) {
  return Start(std::make_shared<RotateTween>(target, eulerTo, mode, false), duration);
}

Tween Tweening::LocalRotate(Transform& target, const Vec3& eulerTo, float duration, RotateMode mode) {
  return Start(std::make_shared<RotateTween>(target, eulerTo, mode, true), duration);
}

Tween Tweening::Scale(Transform& target, const Vec3& to, float duration) {
  return Start(std::make_shared<ScaleTween>(target, to), duration);
}

Tween Tweening::Scale(Transform& target, float to, float duration) { return Scale(target, Vec3(to), duration); }

Tween Tweening::Color(std::shared_ptr<Material> material, const ::Color& to, float duration) {
  // The tween would hold the material only weakly, so a null one has nothing to write to and gives
  // an empty handle.
  if (!material) return Tween();
  return Start(std::make_shared<ColorTween>(material, to, false), duration);
}

Tween Tweening::Fade(std::shared_ptr<Material> material, float alpha, float duration) {
  if (!material) return Tween();
  // The zero colour channels are never written, since the last argument limits the tween to alpha.
  return Start(std::make_shared<ColorTween>(material, ::Color(0, 0, 0, alpha), true), duration);
}

Tween Tweening::ShakePosition(Transform& target, float duration, const Vec3& strength, int vibrato,
                              float randomness, bool snapping, bool fadeOut) {
  Tween t = Start(std::make_shared<ShakeTween>(target, strength, vibrato, randomness, snapping, fadeOut), duration);
  // Linear spreads the offsets evenly over the duration, where the default OutQuad would crowd
  // them into the start. The caller can still set another ease on the returned handle.
  return t.SetEase(Ease::Linear);
}

Tween Tweening::Jump(Transform& target, const Vec3& to, float jumpPower, int numJumps, float duration,
                     bool snapping) {
  return Start(std::make_shared<JumpTween>(target, to, jumpPower, numJumps, snapping), duration);
}

::Sequence Tweening::Sequence() {
  Tweens* service = Tweens::current();
  if (!service) {
    Debug::Log("Sequence not started: there is no tween service");
    return ::Sequence();
  }
  // Add returns a plain Tween, so its core is wrapped again to give a handle that offers Append
  // and Join.
  return ::Sequence(service->Add(MakeSequenceCore()).core());
}

int Tweening::Kill(const Transform& target, bool complete) {
  Tweens* service = Tweens::current();
  // With no service there are no tweens to end, so the result is 0.
  return service ? service->Kill(target, complete) : 0;
}
