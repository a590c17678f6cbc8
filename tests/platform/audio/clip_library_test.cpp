/*
 * Checks that ClipLibrary hands out one shared clip per known name, built by Synth at the
 * library's rate, or a clip with length only when the library is silent. Unknown names give null
 * and a log line, and Audio::Clip looks names up in the current library.
 */
#include "platform/audio/clip_library.hpp"

#include "platform/audio/audio.hpp"
#include "platform/audio/synth.hpp"
#include "platform/log/debug.hpp"

#include <gtest/gtest.h>

namespace {
TEST(ClipLibrary, HoldsEveryGameClipAtItsRate) {
  ClipLibrary library(44100);
  for (std::string_view name : Synth::kNames) {
    auto clip = library.Get(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->samples(), Synth::Build(name, 44100)->samples());
  }
  // Compares pointers: a second request must return the same clip, not a rebuilt copy.
  EXPECT_EQ(library.Get("Drop"), library.Get("Drop"));
}

TEST(ClipLibrary, SilentLibraryServesEveryClipAtItsLengthWithoutSamples) {
  ClipLibrary heard(48000), silent(48000, ClipLibrary::Sound::Silent);
  for (std::string_view name : Synth::kNames) {
    auto clip = silent.Get(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name(), name);
    EXPECT_EQ(clip->sampleRate(), 48000);
    // Equal lengths matter because a voice's end depends on them, with or without sound.
    EXPECT_EQ(clip->frames(), heard.Get(name)->frames()) << name;
    EXPECT_TRUE(clip->silent()) << name << ": nothing synthesised";
    EXPECT_TRUE(clip->samples().empty()) << name;
  }
  EXPECT_FALSE(heard.Get("Saw")->silent());
  EXPECT_EQ(silent.Get("Trumpet"), nullptr);
}

TEST(ClipLibrary, UnknownNameGivesNullAndALogLine) {
  auto log = std::make_shared<MemorySink>();
  Debug::AddSink(log);
  ClipLibrary library;
  EXPECT_EQ(library.Get("Trumpet"), nullptr);
  // Removed before the ASSERT below, which leaves the test when it fails and would otherwise keep
  // the sink registered.
  Debug::RemoveSink(log);
  ASSERT_EQ(log->lines.size(), 1u);
  EXPECT_EQ(log->lines[0], "Audio: no clip named 'Trumpet'");
}

TEST(ClipLibrary, AudioClipReadsFromTheCurrentLibrary) {
  // With no current library the lookup gives null.
  EXPECT_EQ(Audio::Clip("Saw"), nullptr);
  {
    ClipLibrary library;
    ClipLibrary::SetCurrent(&library);
    EXPECT_EQ(Audio::Clip("Saw"), library.Get("Saw"));
  }
  // Nothing here calls SetCurrent(nullptr): the library's destructor has to clear the pointer when
  // the block ends.
  EXPECT_EQ(ClipLibrary::current(), nullptr);
}
}  // namespace
