/*
 * Advances the running tweens one phase at a time and ends them on request, for one target, for
 * all, or when an object is removed. An ended tween stays in live_ as an entry that is skipped
 * until the next Step erases it, so the loops that end tweens can go by index while the list
 * grows.
 */
#include "platform/tween/tweens.hpp"

#include <algorithm>

namespace {
Tweens* g_tweens = nullptr;

bool Gone(const std::shared_ptr<TweenCore>& c) { return c->finished || c->nested; }
}  // namespace

Tweens::Tweens(Scene& scene) : scene_(scene) { scene_.AddListener(this); }

Tweens::~Tweens() {
  scene_.RemoveListener(this);
  for (auto& c : live_) c->Finish();
  if (g_tweens == this) g_tweens = nullptr;
}

Tweens* Tweens::current() { return g_tweens; }
void Tweens::SetCurrent(Tweens* t) { g_tweens = t; }

Tween Tweens::Add(std::shared_ptr<TweenCore> core) {
  if (core && !core->finished) live_.push_back(core);
  return Tween(std::move(core));
}

void Tweens::Step(float dt) {
  // The copied pointers keep the cores alive and the loop valid when Advance adds tweens to live_.
  stepping_.assign(live_.begin(), live_.end());
  for (auto& c : stepping_) {
    // Checked again here, as a tween earlier in the copy may have ended this one in the same
    // phase.
    if (Gone(c)) continue;
    if (!c->TargetsAlive()) {
      c->Finish();
      continue;
    }
    c->Advance(dt);
  }
  stepping_.clear();
  std::erase_if(live_, Gone);
}

int Tweens::Kill(const Transform& target, bool complete) {
  int n = 0;
  const GameObject& go = target.gameObject();
  // By index, with a copy of each pointer: OnComplete may start new tweens.
  for (std::size_t i = 0; i < live_.size(); ++i) {
    std::shared_ptr<TweenCore> c = live_[i];
    if (Gone(c) || !c->Targets(go)) continue;
    c->Kill(complete);
    ++n;
  }
  return n;
}

int Tweens::KillAll(bool complete) {
  int n = 0;
  for (std::size_t i = 0; i < live_.size(); ++i) {
    std::shared_ptr<TweenCore> c = live_[i];
    if (Gone(c)) continue;
    c->Kill(complete);
    ++n;
  }
  return n;
}

int Tweens::count() const {
  return static_cast<int>(std::count_if(live_.begin(), live_.end(), [](const auto& c) { return !Gone(c); }));
}

void Tweens::OnRemoving(GameObject& go) {
  for (std::size_t i = 0; i < live_.size(); ++i)
    if (!Gone(live_[i]) && live_[i]->Targets(go)) live_[i]->Finish();
}
