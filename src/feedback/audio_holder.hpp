#pragma once
// The scene's sound-effect player. One holder lives for the whole program: copies that a
// reloaded scene brings remove themselves.
#include "platform/audio/audio_source.hpp"
#include "platform/time/routine.hpp"

#include <memory>
#include <vector>

class AudioHolder : public Behaviour {
 public:
  /// `Refuse`: a jump or web asked for with none left.
  enum class SFX { Saw = 0, Window = 1, Drop = 2, Smoke = 3, Refuse = 4 };

  /// Indexed by SFX.
  std::vector<std::shared_ptr<const AudioClip>> sounds;

  void Awake() override;
  /// With `check`, does nothing while the source is playing; otherwise plays the sound once
  /// over whatever plays.
  void PlaySound(SFX index, bool check);
  void Pause();
  AudioSource* source() const { return source_.get(); }

  void OnCloned(const CloneMap& map) override { source_ = map.Remap(source_); }

 private:
  Ref<AudioSource> source_;
};
