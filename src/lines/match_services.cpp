/*
 * Scans the scene's sound sources for sawAudio, which stays null when each one carries an
 * AudioHolder.
 */
#include "lines/match_services.hpp"

#include "feedback/audio_holder.hpp"
#include "platform/scene/scene.hpp"

void MatchServices::FindSawAudio() {
  sawAudio = nullptr;
  for (AudioSource* s : scene().FindObjectsOfType<AudioSource>())
    if (!s->GetComponent<AudioHolder>()) {
      sawAudio = s;
      return;
    }
}
