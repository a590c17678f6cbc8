/*
 * Checks the mixer by playing clips of known values and comparing the samples, voice states and
 * log lines that come out. Time moves only through Mix, which writes samples, or Advance, which
 * moves voices on without output, so most tests count exact frames. A parameterised suite runs
 * both side by side to show that they leave voices in the same place. Other tests mix on a second
 * thread while control calls arrive, and one counts heap allocations through a replaced operator
 * new. The last test covers the static Audio calls, which need a current mixer.
 */
#include "platform/audio/audio_mixer.hpp"

#include "platform/audio/audio.hpp"
#include "platform/log/debug.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>

// Counts allocations made on the thread that asks, to show that mixing allocates nothing.
namespace {
// Per thread, so allocations made by other threads while a count runs are not included.
thread_local bool gCountAllocations = false;
thread_local int gAllocations = 0;
}  // namespace

// This replaces the global operator new for the whole test program, not just this file. Only the
// counter is added: a zero size still asks malloc for one byte, since malloc(0) may return null,
// and failure still throws.
void* operator new(std::size_t size) {
  if (gCountAllocations) ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Both forms must free with std::free because the memory came from malloc; the sized form is the
// one compilers may call when they know the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
constexpr int kRate = 48000;
constexpr int kRampFrames = 144;  // 3 ms at 48 kHz

// A constant clip makes the output equal to the voice's gain times one number, so a ramp or a
// volume shows directly in the samples.
std::shared_ptr<const AudioClip> Constant(float value, int frames, int rate = kRate, const char* name = "Const") {
  return std::make_shared<const AudioClip>(name, rate, std::vector<float>(static_cast<std::size_t>(frames), value));
}

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::AddSink(log); }
  void TearDown() override { Debug::RemoveSink(log); }

  std::vector<float> Mix(int frames, int channels = 1) {
    // The buffer starts at -9, outside the range of mixed sound, so a sample that Mix failed to
    // write stands out.
    std::vector<float> out(static_cast<std::size_t>(frames * channels), -9.0f);
    mixer.Mix(out.data(), frames, channels);
    return out;
  }

  AudioMixer mixer{kRate};
  std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};

TEST_F(AudioMixerTest, VoicePlaysUntilItsClipEnds) {
  VoiceId id = mixer.Play(Constant(0.5f, 1000));
  ASSERT_TRUE(id);
  EXPECT_TRUE(mixer.IsPlaying(id));
  // 999 of 1000 frames leaves one to play, so the voice still counts as playing; the next single
  // frame ends it and frees its place.
  mixer.Advance(999);
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Advance(1);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_EQ(mixer.VoiceCount(), 0);
}

TEST_F(AudioMixerTest, SilenceWhenNothingPlays) {
  for (float x : Mix(64, 2)) EXPECT_EQ(x, 0.0f);
}

TEST_F(AudioMixerTest, StartRampsInThenPlaysAtItsVolumeOnEveryChannel) {
  mixer.Play(Constant(0.5f, 1000), 0.5f);
  std::vector<float> out = Mix(200, 2);
  // Level 0.5 at volume 0.5 settles at 0.25. The ramp has already taken its first step on frame 0,
  // so the first sample is 0.25 / 144 rather than 0.
  EXPECT_NEAR(out[0], 0.25f / kRampFrames, 1e-6f);
  EXPECT_EQ(out[0], out[1]);
  // Samples are interleaved, so with two channels frame i sits at 2 * i and 2 * i + 1.
  for (int i = 1; i < kRampFrames; ++i) EXPECT_GT(out[2 * i], out[2 * (i - 1)]);
  for (int i = kRampFrames; i < 200; ++i) {
    EXPECT_FLOAT_EQ(out[2 * i], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * i + 1], 0.25f);
  }
}

TEST_F(AudioMixerTest, SoftLimiterPassesQuietMixesAndBendsLoudOnesBelowOne) {
  struct Case {
    float a, b;    // two voices' levels
    float mixed;  // what comes out once both are fully in
  } cases[] = {
      {0.3f, 0.3f, 0.6f},
      {0.4f, 0.4f, 0.8f},
      {0.5f, 0.5f, 0.8f + 0.2f * std::tanh(1.0f)},
      {1.0f, 1.0f, 0.8f + 0.2f * std::tanh(6.0f)},
      {-1.0f, -0.5f, -(0.8f + 0.2f * std::tanh(3.5f))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + c.b);
    AudioMixer m(kRate);
    m.Play(Constant(c.a, 1000));
    m.Play(Constant(c.b, 1000));
    std::vector<float> out(300);
    m.Mix(out.data(), 300, 1);
    // Frame 299 is well past the 144-frame start ramp, so both voices are at full level.
    EXPECT_NEAR(out[299], c.mixed, 1e-6f);
    EXPECT_LT(std::fabs(out[299]), 1.0f);
  }
}

TEST_F(AudioMixerTest, LoopingVoiceWrapsAndKeepsPlaying) {
  std::vector<float> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = i / 200.0f;  // below the limiter knee
  VoiceId id = mixer.Play(std::make_shared<const AudioClip>("Ramp", kRate, ramp), 1.0f, true);
  std::vector<float> out = Mix(400);
  // Checking starts at 200 because the start ramp covers the first 144 frames. As 200 is a whole
  // number of loops, i % 100 is the position in the clip.
  for (int i = 200; i < 400; ++i) EXPECT_FLOAT_EQ(out[i], ramp[i % 100]);
  mixer.Advance(100000);
  EXPECT_TRUE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, TurningLoopOffLetsTheVoiceEndAtTheClipEnd) {
  VoiceId id = mixer.Play(Constant(0.5f, 100), 1.0f, true);
  // 250 frames into a 100-frame loop puts the voice at position 50. With looping off, 50 frames
  // remain: 49 leave it playing and one more ends it.
  mixer.Advance(250);
  mixer.SetLoop(id, false);
  mixer.Advance(49);
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Advance(1);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, StopEndsAtOnceForCallersAndFadesOutWithoutAClick) {
  VoiceId id = mixer.Play(Constant(0.5f, 10000));
  mixer.Advance(500);
  mixer.Stop(id);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_EQ(mixer.VoiceCount(), 0);
  std::vector<float> out = Mix(200);
  // The fade mirrors the start ramp: the first sample is already one step down, at 143/144 of 0.5,
  // and the 144th reaches 0. The id is dead for callers meanwhile, though the sound still runs
  // out.
  EXPECT_NEAR(out[0], 0.5f * (1.0f - 1.0f / kRampFrames), 1e-6f);
  for (int i = 1; i < kRampFrames; ++i) EXPECT_LT(out[i], out[i - 1]);
  for (int i = kRampFrames; i < 200; ++i) EXPECT_EQ(out[i], 0.0f);
}

TEST_F(AudioMixerTest, PausedVoiceHoldsItsPlaceUntilResumed) {
  VoiceId id = mixer.Play(Constant(0.5f, 1000));
  mixer.Advance(400);
  mixer.Pause(id);
  EXPECT_FALSE(mixer.IsPlaying(id));
  EXPECT_TRUE(mixer.IsPaused(id));
  // This covers the fade-out and far more than the clip's length, so the voice would be gone if
  // its position kept moving while paused.
  mixer.Advance(50000);
  for (float x : Mix(10)) EXPECT_EQ(x, 0.0f);
  mixer.Resume(id);
  EXPECT_TRUE(mixer.IsPlaying(id));
  // Between 456 and 600 frames are left here, depending on how much of the 144-frame fade counts
  // as played. 300 cannot reach the end, and 600 more must.
  mixer.Advance(300);  // the 600 frames left, less the fade-out that already played
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Advance(600);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, StaleIdDoesNotReachTheVoiceThatReusedItsSlot) {
  VoiceId first = mixer.Play(Constant(0.5f, 10));
  // Ends the first voice so that its place is free. The new voice must get a different id, and
  // calls with the old id must leave it alone.
  mixer.Advance(10);
  VoiceId second = mixer.Play(Constant(0.5f, 1000));
  EXPECT_NE(first, second);
  mixer.Stop(first);
  mixer.Pause(first);
  EXPECT_FALSE(mixer.IsPlaying(first));
  EXPECT_TRUE(mixer.IsPlaying(second));
}

TEST_F(AudioMixerTest, FullMixerRefusesAnotherVoiceWithALogLine) {
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i) ASSERT_TRUE(mixer.Play(Constant(0.01f, 1000)));
  EXPECT_FALSE(mixer.Play(Constant(0.01f, 1000, kRate, "Drop")));
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0], "Audio: all 32 voices busy; 'Drop' not played");
  // The refused start is not recorded: the list holds the 32 accepted ones only.
  EXPECT_EQ(mixer.played().size(), static_cast<std::size_t>(AudioMixer::kMaxVoices));
}

TEST_F(AudioMixerTest, NothingToPlayIsRefusedWithALogLine) {
  EXPECT_FALSE(mixer.Play(nullptr));
  EXPECT_FALSE(mixer.Play(std::make_shared<const AudioClip>("Empty", kRate, std::vector<float>{})));
  EXPECT_TRUE(mixer.played().empty());
  ASSERT_EQ(log->lines.size(), 2u);
  EXPECT_EQ(log->lines[1], "Audio: nothing to play (empty clip 'Empty')");
}

TEST_F(AudioMixerTest, VolumeIsClampedAndNaNIsSilent) {
  struct Case {
    float volume, level;
  } cases[] = {{0.5f, 0.25f}, {3.0f, 0.5f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    AudioMixer m(kRate);
    VoiceId id = m.Play(Constant(0.5f, 1000), c.volume);
    std::vector<float> out(300);
    m.Mix(out.data(), 300, 1);
    EXPECT_FLOAT_EQ(out[299], c.level);
    // The very next frame must be exactly 0, so a NaN volume can't leak into the mix even for one
    // sample.
    m.SetVolume(id, std::nanf(""));
    m.Mix(out.data(), 1, 1);
    EXPECT_EQ(out[0], 0.0f);
  }
}

TEST_F(AudioMixerTest, ClipAtAnotherRateIsResampledToTheOutput) {
  // 44100 frames at 44100 Hz last as long as 48000 output frames. The checks fall at 47990 and
  // 48010, leaving ten frames each side for rounding of the position.
  VoiceId id = mixer.Play(Constant(0.5f, 44100, 44100));  // one second
  mixer.Advance(47990);
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Advance(20);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, RecordsEveryStartWithTheEnginesFrame) {
  mixer.SetFrame(12);
  mixer.Play(Constant(0.5f, 10, kRate, "Window"));
  mixer.SetFrame(40);
  mixer.Play(Constant(0.5f, 10, kRate, "Drop"));
  mixer.Play(Constant(0.5f, 10, kRate, "Smoke"));
  EXPECT_EQ(mixer.played(), (std::vector<PlayedSound>{{"Window", 12}, {"Drop", 40}, {"Smoke", 40}}));
  mixer.ClearPlayed();
  EXPECT_TRUE(mixer.played().empty());
}

TEST_F(AudioMixerTest, TheRecordKeepsTheLatestStartsOnly) {
  auto clip = Constant(0.5f, 1, kRate, "Tick");
  const int starts = 10000;
  for (int f = 0; f < starts; ++f) {
    mixer.SetFrame(f);
    mixer.Play(clip);
    mixer.Advance(10);  // the one-frame clip ends, its voice comes free
  }
  const auto& p = mixer.played();
  // The list may grow past kPlayedKept but stays below twice that, so old entries can be dropped
  // in batches instead of one at each start.
  EXPECT_GE(p.size(), AudioMixer::kPlayedKept);
  EXPECT_LT(p.size(), 2 * AudioMixer::kPlayedKept);
  EXPECT_EQ(p.back().frame, starts - 1);
  // One start per frame makes frame numbers and start numbers equal. With n entries kept, the
  // oldest must be frame 10000 - n, and the dropped count must make up the rest.
  EXPECT_EQ(p.front().frame, starts - static_cast<std::int64_t>(p.size())) << "no gap in what is kept";
  EXPECT_EQ(mixer.playedDropped() + static_cast<std::int64_t>(p.size()), starts);
}

TEST_F(AudioMixerTest, BadMixArgumentsWriteNothing) {
  mixer.Play(Constant(0.5f, 1000));
  std::vector<float> out(8, -9.0f);
  // Null output, no frames, no channels and negative frames each have to return before touching
  // the buffer, so the -9 markers survive.
  mixer.Mix(nullptr, 4, 2);
  mixer.Mix(out.data(), 0, 2);
  mixer.Mix(out.data(), 4, 0);
  mixer.Mix(out.data(), -4, 2);
  for (float x : out) EXPECT_EQ(x, -9.0f);
}

TEST_F(AudioMixerTest, MixingAllocatesNothing) {
  auto clip = Constant(0.5f, 100000);
  // Half the voices loop and half do not. The 50 mixes take 25600 frames, so no voice reaches the
  // end of its 100000-frame clip while counting; eight voices at 0.25 sum to 2.0, which also takes
  // the mix through the limiter.
  for (int i = 0; i < 8; ++i) mixer.Play(clip, 0.5f, i % 2 == 0);
  std::vector<float> out(512 * 2);
  // Counting starts only after the clip, the voices and the output buffer exist, since those do
  // allocate.
  gAllocations = 0;
  gCountAllocations = true;
  for (int i = 0; i < 50; ++i) mixer.Mix(out.data(), 512, 2);
  gCountAllocations = false;
  EXPECT_EQ(gAllocations, 0);
}

TEST_F(AudioMixerTest, MixIsSafeAgainstConcurrentControlCalls) {
  auto clip = Constant(0.9f, 300);
  std::atomic<bool> done{false};
  std::atomic<bool> bad{false};
  std::thread audio([&] {
    std::vector<float> out(256 * 2);
    while (!done) {
      mixer.Mix(out.data(), 256, 2);
      // Written as a negated <= so that NaN also counts as bad; a plain > 1 would let it pass.
      for (float x : out) bad = bad || !(std::fabs(x) <= 1.0f);
    }
  });
  for (int i = 0; i < 5000; ++i) {
    VoiceId id = mixer.Play(clip, 1.0f, i % 3 == 0);
    if (i % 2) mixer.Pause(id);
    if (i % 5 == 0) mixer.Stop(id);
    mixer.IsPlaying(id);
    // Paused voices do not end by themselves, so without this they would pile up and later Play
    // calls would be refused.
    if (mixer.VoiceCount() > 24) mixer.StopAll();
  }
  done = true;
  audio.join();
  EXPECT_FALSE(bad);
}

// Advancing without sound must leave every voice where mixing would: a headless run's sounds
// end, loop and resume on the same sample as they would be heard.
struct AdvanceCase {
  const char* name;
  int clipFrames, clipRate;
  bool loop;
  int pauseAt, resumeAt, stopAt;  // frame of the control call, -1 for none
};
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

class AudioMixerAdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AudioMixerAdvanceTest, AdvanceLeavesVoicesWhereMixingWould) {
  const AdvanceCase& c = GetParam();
  // A ramp of values, so that where a voice stands shows in what it plays.
  std::vector<float> samples(static_cast<std::size_t>(c.clipFrames));
  // The values repeat every 97 frames, so voices standing a few frames apart mix different
  // samples. The peak is 96 / 200 * 0.8 = 0.384, below the limiter's knee, so the values come
  // through unbent.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 97) / 200.0f;
  auto clip = std::make_shared<const AudioClip>("Ramp", c.clipRate, samples);
  // The length alone, as a run nobody hears holds it.
  auto lengthOnly = std::make_shared<const AudioClip>(AudioClip::Silent("Ramp", c.clipRate, c.clipFrames));
  // Three mixers get identical calls: one mixes real samples, one advances over the same clip, and
  // one advances over a clip that has a length but no samples.
  AudioMixer heard(kRate), silent(kRate), unheard(kRate);
  const VoiceId a = heard.Play(clip, 0.8f, c.loop), b = silent.Play(clip, 0.8f, c.loop),
                u = unheard.Play(lengthOnly, 0.8f, c.loop);
  std::vector<float> out(1600);
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == c.pauseAt) heard.Pause(a), silent.Pause(b), unheard.Pause(u);
    if (frame == c.resumeAt) heard.Resume(a), silent.Resume(b), unheard.Resume(u);
    if (frame == c.stopAt) heard.Stop(a), silent.Stop(b), unheard.Stop(u);
    heard.Mix(out.data(), 1600, 1);
    silent.Advance(1600);
    unheard.Advance(1600);
    ASSERT_EQ(heard.IsPlaying(a), silent.IsPlaying(b)) << "frame " << frame;
    ASSERT_EQ(heard.IsPaused(a), silent.IsPaused(b)) << "frame " << frame;
    ASSERT_EQ(heard.VoiceCount(), silent.VoiceCount()) << "frame " << frame;
    ASSERT_EQ(heard.IsPlaying(a), unheard.IsPlaying(u)) << "frame " << frame;
    ASSERT_EQ(heard.IsPaused(a), unheard.IsPaused(u)) << "frame " << frame;
    ASSERT_EQ(heard.VoiceCount(), unheard.VoiceCount()) << "frame " << frame;
  }
  // From here on both play the same samples: each voice stands on the same one.
  std::vector<float> x(480), y(480);
  heard.Mix(x.data(), 480, 1);
  silent.Mix(y.data(), 480, 1);
  // Exact equality is meant: any drift in position between Mix and Advance would shift the
  // samples. The third mixer is left out because its clip has nothing to hear.
  EXPECT_EQ(x, y);
}

// The run is 60 * 1600 = 96000 frames. 20000 frames end in the middle of a step (12.5 steps) and
// 16000 exactly on an edge (10 steps), while 7001 makes loops wrap at changing places within a
// step. The clip paused at step 3 resumes at 40 and ends in step 55, still inside the run.
INSTANTIATE_TEST_SUITE_P(
    Voices, AudioMixerAdvanceTest,
    ::testing::Values(AdvanceCase{"OneShotEndingMidFrame", 20000, kRate, false, -1, -1, -1},
                      AdvanceCase{"OneShotEndingOnAFrameEdge", 16000, kRate, false, -1, -1, -1},
                      AdvanceCase{"Looping", 7001, kRate, true, -1, -1, -1},
                      AdvanceCase{"LoopingPausedAndResumed", 7001, kRate, true, 5, 9, -1},
                      AdvanceCase{"LoopingStopped", 7001, kRate, true, -1, -1, 12},
                      AdvanceCase{"PausedBeforeItsEnd", 30000, kRate, false, 3, 40, -1},
                      AdvanceCase{"AtAnotherRate", 20000, 44100, true, 4, 6, -1},
                      AdvanceCase{"LongerThanTheRun", 200000, kRate, false, -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The game thread's control calls reach the audio thread's mix, and what the audio thread
// ends reaches the game thread's queries: a mixer pulled by a real second thread, as the
// window's sound device pulls it. Waits give up after a long while rather than measure time.
class AudioMixerThreadsTest : public AudioMixerTest {
 protected:
  void SetUp() override {
    // The sink is in place before the thread starts, and TearDown undoes this in reverse: the
    // thread is joined before the sink goes and before the mixer is destroyed.
    AudioMixerTest::SetUp();
    audio = std::thread([this] {
      std::vector<float> out(256);
      while (!done) {
        mixer.Mix(out.data(), 256, 1);
        // A block of 256 frames is longer than the 144-frame ramp, so the last sample of a block
        // can show a settled level soon after a control call.
        last = out.back();
        std::this_thread::yield();
      }
    });
  }
  void TearDown() override {
    done = true;
    // A std::thread destroyed while still joinable ends the program, so the join has to happen on
    // every path, including after a failed assertion.
    audio.join();
    AudioMixerTest::TearDown();
  }
  template <class Pred>
  static bool Eventually(Pred pred) {
    // The limit turns a condition that never comes true into a failed expectation instead of a
    // hang; normally the loop leaves as soon as the condition holds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::yield();
    }
    return true;
  }

  std::atomic<bool> done{false};
  // Starts at -1, a value no test waits for, so a wait can be met only by a sample that was really
  // mixed.
  std::atomic<float> last{-1};  // the newest sample the audio thread mixed
  std::thread audio;
};

TEST_F(AudioMixerThreadsTest, ControlCallsChangeWhatTheAudioThreadMixes) {
  // The clip loops, so the voice cannot run out while the test waits; each silence below comes
  // from Pause or Stop.
  const VoiceId id = mixer.Play(Constant(0.5f, 4800), 1.0f, true);
  EXPECT_TRUE(Eventually([&] { return last == 0.5f; })) << "heard at its volume";
  mixer.SetVolume(id, 0.5f);
  EXPECT_TRUE(Eventually([&] { return last == 0.25f; })) << "heard at the new volume";
  mixer.Pause(id);
  EXPECT_TRUE(Eventually([&] { return last == 0.0f; })) << "silent while paused";
  EXPECT_TRUE(mixer.IsPaused(id));
  mixer.Resume(id);
  EXPECT_TRUE(Eventually([&] { return last == 0.25f; })) << "heard again where it was";
  mixer.Stop(id);
  EXPECT_FALSE(mixer.IsPlaying(id)) << "gone at once for the game";
  EXPECT_TRUE(Eventually([&] { return last == 0.0f; })) << "faded out on the audio thread";
  EXPECT_EQ(mixer.VoiceCount(), 0);
}

TEST_F(AudioMixerThreadsTest, VoicesTheAudioThreadEndsAreFreeForTheGameAgain) {
  // More one-shots than voices, started in waves: each wave needs the voices the audio
  // thread freed by playing the last one to its end.
  auto shot = Constant(0.1f, 480);
  for (int wave = 0; wave < 4; ++wave) {
    std::vector<VoiceId> ids;
    // Every Play has to succeed, which needs all voices free again. A shot of 480 frames is over
    // within two blocks of 256.
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) ids.push_back(mixer.Play(shot, 1.0f, false));
    for (const VoiceId& id : ids) EXPECT_TRUE(id) << "wave " << wave;
    EXPECT_TRUE(Eventually([&] {
      return std::none_of(ids.begin(), ids.end(), [&](const VoiceId& id) { return mixer.IsPlaying(id); });
    })) << "wave " << wave;
    EXPECT_EQ(mixer.VoiceCount(), 0);
  }
  // 4 waves of 32 make 128 recorded starts, so none was refused.
  EXPECT_EQ(mixer.played().size(), 4u * AudioMixer::kMaxVoices);
}

TEST_F(AudioMixerTest, SilentClipMixesAsSilenceAndEndsOnTime) {
  auto clip = std::make_shared<const AudioClip>(AudioClip::Silent("Quiet", kRate, 2000));
  EXPECT_EQ(clip->frames(), 2000);
  VoiceId id = mixer.Play(clip);
  ASSERT_TRUE(id);
  // Filled with 1 first, so silence has to be written and not merely left in place. 1500 of the
  // 2000 frames leave 500, which the second mix runs past.
  std::vector<float> out(2 * 1500, 1.0f);
  mixer.Mix(out.data(), 1500, 2);
  EXPECT_EQ(out, std::vector<float>(2 * 1500, 0.0f));
  EXPECT_TRUE(mixer.IsPlaying(id));
  mixer.Mix(out.data(), 1500, 2);
  EXPECT_FALSE(mixer.IsPlaying(id));
}

TEST_F(AudioMixerTest, BadOutputRateFallsBackTo48000) {
  AudioMixer m(0);
  EXPECT_EQ(m.outputRate(), 48000);
  EXPECT_TRUE(log->Contains("Audio: output rate 0 is not positive; mixing at 48000"));
}

TEST(Audio, FacadeForwardsToTheCurrentMixerOnly) {
  auto clip = Constant(0.5f, 1000);
  // With no current mixer the call returns an empty id, and the start is not held back for later:
  // the final count is 1.
  EXPECT_FALSE(Audio::Play(clip));
  AudioMixer mixer(kRate);
  AudioMixer::SetCurrent(&mixer);
  VoiceId id = Audio::Play(clip, 1.0f, true);
  EXPECT_TRUE(Audio::IsPlaying(id));
  Audio::Pause(id);
  EXPECT_TRUE(Audio::IsPaused(id));
  Audio::Resume(id);
  Audio::SetVolume(id, 0.2f);
  Audio::SetLoop(id, false);
  EXPECT_TRUE(Audio::IsPlaying(id));
  Audio::Stop(id);
  EXPECT_FALSE(Audio::IsPlaying(id));
  AudioMixer::SetCurrent(nullptr);
  EXPECT_EQ(mixer.played().size(), 1u);
}
}  // namespace
