/*
 * Moves an object along a quadratic Bezier arc, one step per frame. Tick first advances t through
 * TickTime, then puts the flown object at CurrentPos, which is worked out afresh from t, so
 * rounding in positions does not add up over the flight.
 */
#include "characters/bezier_component_class.hpp"

#include "platform/math/random.hpp"
#include "platform/math/rotation.hpp"
#include "platform/time/clock.hpp"

#include <algorithm>
#include <cmath>

BezierComponentClass::BezierComponentClass(GameObject& orginalGO, GameObject& destinationGO, float h, float speed)
    : pI(orginalGO.transform().position()),
      pF(destinationGO.transform().position()),
      h(h),
      orginalTransform(&orginalGO.transform()),
      destinationTransform(&destinationGO.transform()),
      initRot(orginalGO.transform().rotation()),
      speed(speed) {
  GenRotSeed();
}

BezierComponentClass::BezierComponentClass(GameObject& orginalGO, GameObject& destinationGO, float h,
                                           GameObject* ShowWhenComplete)
    : BezierComponentClass(orginalGO, destinationGO, h, kDefaultSpeed) {
  showThisGO = ShowWhenComplete;
}

void BezierComponentClass::GenRotSeed() {
  float s = static_cast<float>(Random::Range(0, 2) * 2 - 1);
  float r1 = Random::Range(1.0f, 2.0f);
  float r2 = Random::Range(1.0f, 2.0f);
  float r3 = Random::Range(1.0f, 2.0f);
  rotSeed = Vec3(r1 * s, r2 * s, r3 * s);
}

Vec3 BezierComponentClass::CurrentPos() const {
  Vec3 p0 = pI;
  // From (0,0,0) to (4,0,0) with h 2, p1 is (2,2,0) and the point at u 0.5 is (2,1,0): the path
  // peaks at half of h.
  Vec3 p1 = (pI + pF) / 2.0f + Vectors::up * h;
  const Transform* destination = destinationTransform.get();
  Vec3 p2 = destination ? destination->position() : pF;
  float u = std::clamp(t, 0.0f, 1.0f);
  if (u >= 1) return p2;  // exactly on the destination, whatever the rounding on the way
  Vec3 a = p0 + (p1 - p0) * u;
  Vec3 b = p1 + (p2 - p1) * u;
  return a + (b - a) * u;
}

void BezierComponentClass::TickTime() {
  float next = t + speed * Time::deltaTime();
  // A speed that is not a number would never arrive: such a flight ends at once.
  t = std::isnan(next) ? 1.0f : std::clamp(next, 0.0f, 1.0f);
}

void BezierComponentClass::Tick() {
  TickTime();
  // Progress has already advanced here, so t still reaches 1 after the destination is gone, while
  // the object stays where it was last put.
  if (!destinationTransform) {
    invalid = true;
    return;
  }
  if (Transform* flown = orginalTransform.get()) flown->SetPosition(CurrentPos());
}

// At t 0.5 a rate of 1.5 adds 135 degrees.
Vec3 BezierComponentClass::CurrentRot() const { return Rotation::EulerAngles(initRot) + rotSeed * t * 180.0f; }
