/*
 * Builds a paused, endless swing at `Start`: 0.25 along the saw's own x axis and back, 0.1 seconds
 * each way, for `Play` and `Pause`.
 */
#include "characters/saw.hpp"

#include "platform/scene/game_object.hpp"
#include "platform/tween/tweening.hpp"

void Saw::Start() {
  Transform& t = transform();
  localPos0 = t.localPosition();
  Vec3 side = t.localRotation() * Vec3(0.25f, 0, 0);
  sq = Tweening::Sequence();
  sq->Append(Tweening::LocalMove(t, localPos0 + side, 0.1f));
  sq->Append(Tweening::LocalMove(t, localPos0, 0.1f));
  sq->SetLoops(-1, LoopType::Restart);
  sq->Pause();
}

void Saw::Play() { sq->Play(); }
void Saw::Pause() { sq->Pause(); }
