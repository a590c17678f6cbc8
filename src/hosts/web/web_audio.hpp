#pragma once
// The page's sound: a Web Audio context whose script processor pulls the game's mixer on the
// page's own thread, between frames (an audio worklet would need threads and shared memory).
// Browsers start a context only after a user gesture, so the first touch, click or key starts it.
class AudioMixer;

class WebAudio {
 public:
  WebAudio() = default;
  WebAudio(const WebAudio&) = delete;
  WebAudio& operator=(const WebAudio&) = delete;
  /// Stops pulling before the mixer can go.
  ~WebAudio();

  /// Sets the mixer to pull from (null detaches it; the node then plays silence).
  void Attach(AudioMixer* mixer, int rate);
  /// From a user gesture: creates or resumes the context. Harmless when it already runs.
  void Start();
  void SetPaused(bool paused);
  /// True while the context runs and pulls the mixer.
  bool running() const;

  /// The script processor's request: `frames` stereo frames, interleaved, into `out`.
  void Fill(float* out, int frames);

 private:
  AudioMixer* mixer_ = nullptr;
  int rate_ = 48000;
  bool paused_ = false;
};
