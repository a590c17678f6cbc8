/*
 * Advances flights frame by frame and, when one has ended, switches on its waiting object and runs
 * the bound actions. New flights go to the back of `L`; `UpdateAnim` moves the ended ones to
 * `arrived_` before any action runs. `SimpleDestroy` and `FreezeCollider` work on `curItem`, so
 * they belong among those actions.
 */
#include "characters/play_bezier.hpp"

#include "characters/control_move.hpp"
#include "characters/web.hpp"
#include "platform/scene/scene.hpp"

Ref<PlayBezier> PlayBezier::i;

void PlayBezier::Awake() { i = this; }

void PlayBezier::Update() { UpdateAnim(); }

PlayBezier* PlayBezier::Of(Scene& scene) {
  PlayBezier* runner = i.get();
  // The shared runner may belong to another scene; then this scene is searched instead.
  if (runner && &runner->scene() == &scene) return runner;
  return scene.FindObjectOfType<PlayBezier>();
}

void PlayBezier::AddAnim(GameObject& orginal, GameObject& destination, float h, float speed) {
  L.emplace_back(orginal, destination, h, speed);
}

void PlayBezier::AddAnimWithPuff(GameObject& orginal, GameObject& destination, float h, GameObject* showWhenComplete) {
  L.emplace_back(orginal, destination, h, showWhenComplete);
}

void PlayBezier::UpdateAnim() {
  if (L.empty()) return;
  for (BezierComponentClass& flight : L) flight.Tick();
  // Take the arrived flights out before their actions run: an action may add flights.
  arrived_.clear();
  std::size_t kept = 0;
  for (std::size_t k = 0; k < L.size(); ++k) {
    // Invalid flights leave here too and still run the actions, so an action must check that its
    // objects exist.
    if (L[k].t == 1 || L[k].invalid)
      arrived_.push_back(std::move(L[k]));
    else if (kept != k)
      L[kept++] = std::move(L[k]);
    else
      ++kept;
  }
  // With flights A, B, C and B ended, C has moved to slot 1, and this drops the emptied slot 2.
  L.erase(L.begin() + static_cast<std::ptrdiff_t>(kept), L.end());
  for (BezierComponentClass& flight : arrived_) {
    if (GameObject* show = flight.showThisGO.get()) show->SetActive(true);
    curItem = flight;
    // On a copy: an action may bind further actions.
    auto actions = myEvent;
    for (auto& action : actions)
      if (action) action();
  }
  arrived_.clear();
}

void PlayBezier::SimpleDestroy() {
  if (!curItem) return;
  if (Transform* flown = curItem->orginalTransform.get()) scene().Destroy(flown->gameObject());
}

void PlayBezier::FreezeCollider() {
  if (!curItem) return;
  Transform* destination = curItem->destinationTransform.get();
  Transform* flown = curItem->orginalTransform.get();
  if (!destination || !flown) return;
  ControlMove* victim = destination->gameObject().GetComponent<ControlMove>();
  Web* web = flown->gameObject().GetComponent<Web>();
  if (victim && web) victim->Freeze(*web);
}
