/*
 * Plays a short sideways shake and colour flash on the object's UiRect, Text and Image. Play
 * stores their resting values, Update advances the time, and Apply writes each frame from those
 * stored values, so nothing drifts.
 */
#include "platform/ui/ui_shake.hpp"

#include "platform/time/clock.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_rect.hpp"

#include <algorithm>
#include <cmath>

void UiShake::Play() {
  // Rest values are taken only while at rest; a restart in mid-shake would otherwise store a
  // shifted offset and a tinted colour as the resting ones.
  if (!playing()) {
    if (auto* r = GetComponent<UiRect>()) restOffset_ = r->offset;
    if (auto* t = GetComponent<Text>()) restText_ = t->color;
    if (auto* i = GetComponent<Image>()) restImage_ = i->color;
  }
  elapsed_ = 0;
  Apply(0);
  if (UiShake* a = along.get(); a && a != this) a->Play();
}

void UiShake::Update() {
  if (!playing()) return;
  elapsed_ += Time::deltaTime();
  // The negated test also ends the shake for a zero or NaN duration, before the division below.
  if (!(elapsed_ < duration)) {
    elapsed_ = -1;
    Apply(1);
    return;
  }
  Apply(elapsed_ / duration);
}

void UiShake::Apply(float t) {
  const float left = 1 - std::clamp(t, 0.0f, 1.0f);
  constexpr float kTwoPi = 6.28318530718f;
  // With strength 12 and 4 swings, t = 1/16 puts the sine at its peak and `left` at 0.9375, so dx
  // is 11.25.
  const float dx = strength * left * std::sin(kTwoPi * swings * t);
  if (auto* r = GetComponent<UiRect>()) r->offset = restOffset_ + Vec2(dx, 0);
  auto blend = [left](Color rest, Color to) { return rest + (to - rest) * left; };
  if (auto* tx = GetComponent<Text>()) tx->color = blend(restText_, Color(Vec3(flash), restText_.a));
  if (auto* i = GetComponent<Image>()) i->color = blend(restImage_, Color(Vec3(flash), restImage_.a));
}
