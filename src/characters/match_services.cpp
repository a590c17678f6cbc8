/*
 * Looks up the match's saw sound and remembers the outcome, even when none was found.
 */
#include "characters/match_services.hpp"

#include "feedback/audio_holder.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"

void MatchServices::FindSawAudio() {
  sawAudioSought_ = true;
  sawAudio = nullptr;
  for (AudioSource* s : scene().FindObjectsOfType<AudioSource>())
    if (!s->GetComponent<AudioHolder>()) {
      sawAudio = s;
      return;
    }
}

AudioSource* MatchServices::SawAudio() {
  // Assigned but null means the source found earlier has gone.
  if (!sawAudioSought_ || (sawAudio.assigned() && !sawAudio)) FindSawAudio();
  return sawAudio.get();
}
