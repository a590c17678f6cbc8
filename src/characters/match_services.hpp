#pragma once
// What the match shares with the riders: the lines' registry and material (LineServices),
// the material cut pieces are drawn with and the sound players. The match object is one;
// the riders find it as a scene object of this type and never include the match.
#include "lines/line_services.hpp"

class AudioHolder;
class AudioSource;

class MatchServices : public LineServices {
 public:
  std::shared_ptr<Material> whiteMat;
  Ref<AudioHolder> ah;
  Ref<AudioSource> sawAudio;

  /// The first sound source in the scene whose object carries no AudioHolder.
  void FindSawAudio();
  /// The saw loop, looked for on the first call and again only after the one found has
  /// gone: a scene without one is not searched every frame.
  AudioSource* SawAudio();

 private:
  bool sawAudioSought_ = false;
};
