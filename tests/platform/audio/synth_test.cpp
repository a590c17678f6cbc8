/*
 * Checks the synthesized clips at 44100 and 48000 samples a second by measuring their samples, not
 * by comparing them with stored sound. Clips come from the fixture's Build at the rate under test,
 * and the helpers measure peak, crossing rate and loop seam, with a table giving the expected
 * lengths and which clips loop. The seam helper is itself tried on a wave that must fail it. Plain
 * tests at the end cover an unknown name and how AudioClip treats its rate and samples.
 */
#include "platform/audio/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {
struct ClipShape {
  const char* name;
  double seconds;
  bool loops;
};

constexpr ClipShape kClips[] = {
    {"Saw", 1.0, true},
    {"Window", 0.8, false},
    {"Drop", 0.7, false},
    {"Smoke", 0.5, false},
    {"Refuse", 0.2, false},
};

// Largest absolute sample in [from, to); an empty range gives 0.
float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(s[i]));
  return peak;
}

// Zero crossings per second: a rough brightness.
double CrossingRate(const AudioClip& c) {
  const auto& s = c.samples();
  int crossings = 0;
  // Zero counts as positive, so a wave that touches zero from above makes no crossing. A full
  // cycle crosses twice: a 440 Hz sine gives about 880.
  for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i] >= 0) != (s[i - 1] >= 0);
  return crossings / c.length();
}

// A loop is seamless when the step from the last sample back to the first, and the bend
// there, are no larger than the clip shows anywhere inside.
bool SeamIsContinuous(const std::vector<float>& s) {
  // Needs at least two samples, as s[n - 2] is read below.
  const std::size_t n = s.size();
  float maxStep = 0, maxBend = 0;
  for (std::size_t i = 2; i < n; ++i) {
    maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    maxBend = std::max(maxBend, std::fabs(s[i] - 2 * s[i - 1] + s[i - 2]));
  }
  const float seamStep = std::fabs(s[0] - s[n - 1]);
  // The bend is the second difference of three neighbours. Two such triples straddle the seam, one
  // centred on the last sample and one on the first.
  const float seamBend = std::max(std::fabs(s[0] - 2 * s[n - 1] + s[n - 2]), std::fabs(s[1] - 2 * s[0] + s[n - 1]));
  return seamStep <= maxStep && seamBend <= maxBend;
}

class SynthTest : public ::testing::TestWithParam<int> {
 protected:
  // Takes only names that Synth knows, as the optional is dereferenced directly. Returns a copy,
  // which callers must keep in a local while they hold a reference to its samples.
  AudioClip Build(const char* name) const { return *Synth::Build(name, GetParam()); }
};

TEST_P(SynthTest, ClipsHaveTheirLengthNameAndRate) {
  for (const ClipShape& shape : kClips) {
    SCOPED_TRACE(shape.name);
    AudioClip c = Build(shape.name);
    EXPECT_EQ(c.name(), shape.name);
    EXPECT_EQ(c.sampleRate(), GetParam());
    // Rounded, as a product like 0.7 * 44100 need not come out as exactly 30870 in floating point.
    EXPECT_EQ(c.frames(), std::lround(shape.seconds * GetParam()));
  }
}

// A run without sound takes each clip's length from Frames: it must be the built length.
TEST_P(SynthTest, FramesIsEachBuiltClipsLength) {
  for (std::string_view name : Synth::kNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Synth::Frames(name, GetParam()), Synth::Build(name, GetParam())->frames());
  }
  EXPECT_EQ(Synth::Frames("Trumpet", GetParam()), std::nullopt);
}

TEST_P(SynthTest, PeaksAreAudibleButNeverAboveNinetyPercent) {
  for (const ClipShape& shape : kClips) {
    SCOPED_TRACE(shape.name);
    AudioClip c = Build(shape.name);
    float peak = Peak(c.samples(), 0, c.samples().size());
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.5f);
  }
}

TEST_P(SynthTest, NoClipCarriesADcOffset) {
  for (const ClipShape& shape : kClips) {
    SCOPED_TRACE(shape.name);
    const AudioClip clip = Build(shape.name);
    const auto& s = clip.samples();
    double sum = 0;
    for (float x : s) sum += x;
    EXPECT_LT(std::fabs(sum / static_cast<double>(s.size())), 1e-3);
  }
}

TEST_P(SynthTest, OneShotsFadeInAndOutWithoutAClick) {
  // Integer division: 22 and 220 samples at 44100, 24 and 240 at 48000.
  const std::size_t halfMs = static_cast<std::size_t>(GetParam() / 2000);
  const std::size_t fiveMs = static_cast<std::size_t>(GetParam() / 200);
  for (const ClipShape& shape : kClips) {
    if (shape.loops) continue;
    SCOPED_TRACE(shape.name);
    const AudioClip clip = Build(shape.name);
    const auto& s = clip.samples();
    EXPECT_LT(std::fabs(s.front()), 1e-4f);
    EXPECT_LT(std::fabs(s.back()), 1e-4f);
    EXPECT_LT(Peak(s, 0, halfMs), 0.25f);
    EXPECT_LT(Peak(s, s.size() - fiveMs, s.size()), 0.1f);
  }
}

TEST_P(SynthTest, SawLoopSeamIsContinuous) { EXPECT_TRUE(SeamIsContinuous(Build("Saw").samples())); }

TEST_P(SynthTest, SeamCheckCatchesALoopCutMidCycle) {
  // 440.25 cycles in the loop: the wave ends at its crest and jumps back to 0.
  std::vector<float> s(static_cast<std::size_t>(GetParam()));
  // Inside, neighbours differ by at most about 0.05 at 44100 (0.8 * 2 * pi * 440.25 / 44100),
  // while the seam falls from about 0.8 to 0.
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = 0.8f * static_cast<float>(std::sin(2 * std::numbers::pi * 440.25 * static_cast<double>(i) / GetParam()));
  }
  EXPECT_FALSE(SeamIsContinuous(s));
}

TEST_P(SynthTest, SameRateBuildsTheSameSamples) {
  for (const ClipShape& shape : kClips) {
    SCOPED_TRACE(shape.name);
    EXPECT_EQ(Build(shape.name).samples(), Build(shape.name).samples());
  }
}

TEST_P(SynthTest, GlassIsBrightAndTheSplashAndPuffAreDark) {
  double window = CrossingRate(Build("Window"));
  EXPECT_GT(window, 3 * CrossingRate(Build("Drop")));
  EXPECT_GT(window, 3 * CrossingRate(Build("Smoke")));
  EXPECT_GT(window, CrossingRate(Build("Saw")));
}

INSTANTIATE_TEST_SUITE_P(Rates, SynthTest, ::testing::Values(44100, 48000),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(Synth, UnknownNameBuildsNothing) { EXPECT_FALSE(Synth::Build("Trumpet", 48000).has_value()); }

TEST(AudioClip, RefusesRatesOtherThan44100And48000) {
  EXPECT_THROW(AudioClip("x", 22050, {0.0f}), std::invalid_argument);
  EXPECT_NO_THROW(AudioClip("x", 44100, {0.0f}));
}

TEST(AudioClip, SamplesThatAreNotNumbersBecomeSilenceAndTheRestAreClamped) {
  // NaN equals nothing, itself included, so the comparison below passes only if it was replaced.
  AudioClip c("x", 48000, {std::nanf(""), 2.0f, -3.0f, 0.5f});
  EXPECT_EQ(c.samples(), (std::vector<float>{0.0f, 1.0f, -1.0f, 0.5f}));
  EXPECT_FLOAT_EQ(c.length(), 4.0f / 48000);
}
}  // namespace
