// A character leaving the match (the water, or any other removal): its lines are let go of
// and decay like any other, and the player's saw falls silent.
#include "characters/control_move.hpp"
#include "lines/cut_line.hpp"
#include "characters/match_services.hpp"
#include "platform/audio/audio_source.hpp"

void ControlMove::OnDestroy() {
  // Lines live beside the character, not under it; ones that go with it need nothing.
  for (Ref<CutLine>* l : {&line, &clv})
    if (CutLine* c = l->get(); c && !c->gameObject().pendingRemoval()) Lines::Detach(c);
  line = clv = nullptr;
  lineVisual = nullptr;
  if (!useNPC)
    if (MatchServices* m = mg.get())
      if (AudioSource* sawAudio = m->sawAudio.get()) sawAudio->Stop();
}
