// A character leaving the match (the water, or any other removal): its lines are let go of
// and decay like any other, and the player's saw falls silent.
#include "characters/control_move.hpp"
#include "characters/match_services.hpp"
#include "characters/match_tally.hpp"
#include "lines/cut_line.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/time/clock.hpp"

namespace {
// Riders in the water are well below the plate's top; ones removed with the scene are not.
constexpr float kFallen = -0.5f;
// A fall this soon after a piece broke under the rider is the piece's doing.
constexpr double kPieceFall = 3.0;
}  // namespace

void ControlMove::OnDestroy() {
  if (MatchTally* t = tally.get(); t && transform().position().y < kFallen) {
    MatchTally::Fall how = MatchTally::Fall::edge;
    if (Time::timeAsDouble() - pieceBrokeAt < kPieceFall)
      how = pieceWasStayCut ? MatchTally::Fall::stayCut : MatchTally::Fall::cutOut;
    t->falls.push_back({gameObject().name, useNPC, how, Time::frameCount()});
  }
  // Lines live beside the character, not under it; ones that go with it need nothing.
  for (Ref<CutLine>* l : {&line, &clv})
    if (CutLine* c = l->get(); c && !c->gameObject().pendingRemoval()) Lines::Detach(c);
  line = clv = nullptr;
  lineVisual = nullptr;
  if (!useNPC)
    if (MatchServices* m = mg.get())
      if (AudioSource* sawAudio = m->sawAudio.get()) sawAudio->Stop();
}
