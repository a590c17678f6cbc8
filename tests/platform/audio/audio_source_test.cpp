/*
 * Checks that an AudioSource component in a scene turns its calls into voices on the current
 * mixer, and that those voices follow the component's life. The fixture makes its mixer current
 * for each test; time moves only when a test calls mixer.Advance.
 */
#include "platform/audio/audio_source.hpp"
#include "platform/scene/scene.hpp"

#include <gtest/gtest.h>

namespace {
std::shared_ptr<const AudioClip> Beep(int frames) {
  return std::make_shared<const AudioClip>("beep", 48000, std::vector<float>(static_cast<std::size_t>(frames), 0.1f));
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { AudioMixer::SetCurrent(&mixer); }
  void TearDown() override { AudioMixer::SetCurrent(nullptr); }
  AudioMixer mixer{48000};
  Scene scene;
  // Initialised from scene, so it must stay declared after it: members are built in declaration
  // order.
  AudioSource& source = scene.CreateObject("Audio").AddComponent<AudioSource>();
};
}  // namespace

TEST_F(AudioSourceTest, OneShotsPlayOverEachOtherAndEndOnTime) {
  source.PlayOneShot(Beep(4800));
  source.PlayOneShot(Beep(9600));
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(mixer.VoiceCount(), 2);
  // 6000 frames end the 4800-frame beep but not the 9600-frame one; 12000 in total end both.
  mixer.Advance(6000);
  EXPECT_TRUE(source.isPlaying()) << "the longer one still plays";
  mixer.Advance(6000);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipPausesResumesAndStopsWithItsObject) {
  source.clip = Beep(480);
  source.loop = true;
  source.Play();
  // One hundred times round the 480-frame clip, so only looping can keep it playing.
  mixer.Advance(48000);
  EXPECT_TRUE(source.isPlaying());
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  scene.DestroyImmediate(source.gameObject());
  mixer.Advance(4800);  // past the stop ramp
  EXPECT_EQ(mixer.VoiceCount(), 0);
}
