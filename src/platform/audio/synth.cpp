#include "platform/audio/synth.hpp"

#include "platform/math/random.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

using Buffer = std::vector<double>;

// Silence as long as the named clip.
Buffer Silence(std::string_view name, int rate) {
  return Buffer(static_cast<std::size_t>(*Synth::Frames(name, rate)), 0.0);
}

// White noise in [-1, 1] from a fixed seed, so every run builds the same clip.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : rng_(seed) {}
  double Next() { return rng_.Value() * 2.0 - 1.0; }
  double Range(double a, double b) { return rng_.Range(static_cast<float>(a), static_cast<float>(b)); }

 private:
  Rng rng_;
};

double PoleCoefficient(double cutoffHz, int rate) { return 1.0 - std::exp(-kTwoPi * cutoffHz / rate); }

struct OnePole {
  double y = 0;
  double LowPass(double x, double a) { return y += a * (x - y); }
  double HighPass(double x, double a) { return x - LowPass(x, a); }
};

// Filters a loop as if it had always been looping: the first pass only settles the state.
void LoopLowPass(Buffer& s, double a) {
  OnePole pole;
  for (double x : s) pole.LowPass(x, a);
  for (double& x : s) x = pole.LowPass(x, a);
}

void LoopHighPass(Buffer& s, double a) {
  Buffer low = s;
  LoopLowPass(low, a);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] -= low[i];
}

// Raised-cosine ramps: the clip starts and ends at exactly zero, without a click.
void Fade(Buffer& s, int inFrames, int outFrames) {
  const int n = static_cast<int>(s.size());
  for (int i = 0; i < std::min(inFrames, n); ++i) s[i] *= 0.5 - 0.5 * std::cos(kPi * i / inFrames);
  for (int j = 0; j < std::min(outFrames, n); ++j) s[n - 1 - j] *= 0.5 - 0.5 * std::cos(kPi * j / outFrames);
}

// A 20 Hz high-pass: filtered noise and envelopes leave a slow offset behind.
void BlockDc(Buffer& s, int rate) {
  const double r = std::exp(-kTwoPi * 20.0 / rate);
  double x1 = 0, y1 = 0;
  for (double& x : s) {
    double y = x - x1 + r * y1;
    x1 = x;
    y1 = x = y;
  }
}

void Normalize(Buffer& s, double peak) {
  double max = 0;
  for (double x : s) max = std::max(max, std::fabs(x));
  if (max > 0) {
    for (double& x : s) x *= peak / max;
  }
}

AudioClip ToClip(std::string_view name, int rate, const Buffer& s) {
  std::vector<float> samples(s.begin(), s.end());
  return AudioClip(std::string(name), rate, std::move(samples));
}

// The one-shots end the same way: ramps, the offset removed, ramps again (the filter's
// own start is not quite zero), then scaled to the peak.
AudioClip FinishOneShot(std::string_view name, int rate, Buffer s, double peak, double fadeIn, double fadeOut) {
  const int in = static_cast<int>(rate * fadeIn), out = static_cast<int>(rate * fadeOut);
  Fade(s, in, out);
  BlockDc(s, rate);
  Fade(s, in, out);
  Normalize(s, peak);
  return ToClip(name, rate, s);
}

// A decaying tone with a short linear attack, added from `start` seconds on.
template <class Tone>
void AddStrike(Buffer& s, int rate, double start, double attack, double tau, Tone tone) {
  const std::size_t first = static_cast<std::size_t>(start * rate);
  for (std::size_t n = first; n < s.size(); ++n) {
    double t = static_cast<double>(n - first) / rate;
    double env = std::min(1.0, t / attack) * std::exp(-t / tau);
    if (t > attack && env < 1e-5) break;
    s[n] += env * tone(t);
  }
}
}  // namespace

AudioClip Synth::Saw(int rate) {
  // Every partial completes a whole number of cycles in the 1 s loop, so the end runs
  // straight into the start.
  Buffer s = Silence("Saw", rate);
  const double loop = static_cast<double>(s.size());

  Buffer grit(s.size());
  Noise noise(0x5361770001);
  for (double& x : grit) x = noise.Next();
  LoopLowPass(grit, PoleCoefficient(4500, rate));
  LoopHighPass(grit, PoleCoefficient(1500, rate));

  for (std::size_t n = 0; n < s.size(); ++n) {
    const double phase = kTwoPi * static_cast<double>(n) / loop;  // one turn per loop
    double body = 0, beat = 0;
    for (int h = 1; h * 111 <= 3200; ++h) {
      body += std::sin(phase * 110 * h) / h;
      beat += std::sin(phase * 111 * h) / h;
    }
    const double whine = 0.15 * std::sin(phase * 1760) + 0.1 * std::sin(phase * 1767);
    const double teeth = 1.0 + 0.3 * std::sin(phase * 24);
    s[n] = (body + 0.5 * beat + whine + 1.2 * grit[n]) * teeth;
  }
  double mean = 0;
  for (double x : s) mean += x;
  mean /= loop;
  for (double& x : s) x -= mean;
  Normalize(s, 0.8);
  return ToClip("Saw", rate, s);
}

AudioClip Synth::Window(int rate) {
  Buffer s = Silence("Window", rate);
  Noise noise(0x57696e646f77);

  // The crack: bright noise (kept under 9 kHz so it does not hiss), a sharp hit and a
  // smaller crunch just after it.
  OnePole hp1, hp2, lp;
  const double a = PoleCoefficient(2500, rate);
  const double top = PoleCoefficient(9000, rate);
  for (std::size_t n = 0; n < s.size(); ++n) {
    double t = static_cast<double>(n) / rate;
    double hit = std::min(1.0, t / 0.0015) * std::exp(-t / 0.045);
    double crunch = t < 0.06 ? 0.0 : 0.5 * std::min(1.0, (t - 0.06) / 0.001) * std::exp(-(t - 0.06) / 0.03);
    s[n] = lp.LowPass(hp2.HighPass(hp1.HighPass(noise.Next(), a), a), top) * (hit + crunch);
  }

  // Shards landing: short inharmonic rings, like small glass plates.
  for (int i = 0; i < 7; ++i) {
    double start = noise.Range(0.03, 0.5);
    double f = noise.Range(2200, 4800);
    double amp = noise.Range(0.15, 0.35);
    double tau = noise.Range(0.04, 0.12);
    AddStrike(s, rate, start, 0.001, tau, [=](double t) {
      return amp * (std::sin(kTwoPi * f * t) + 0.5 * std::sin(kTwoPi * 1.51 * f * t) +
                    0.25 * std::sin(kTwoPi * 2.13 * f * t));
    });
  }
  return FinishOneShot("Window", rate, std::move(s), 0.85, 0.002, 0.06);
}

AudioClip Synth::Drop(int rate) {
  Buffer s = Silence("Drop", rate);
  Noise noise(0x44726f70);

  // The whoosh: noise whose brightness falls away as the splash settles.
  OnePole lp1, lp2;
  for (std::size_t n = 0; n < s.size(); ++n) {
    double t = static_cast<double>(n) / rate;
    double a = PoleCoefficient(400 + 2100 * std::exp(-t / 0.15), rate);
    double env = std::min(1.0, t / 0.03) * std::exp(-t / 0.2);
    s[n] = 1.5 * env * lp2.LowPass(lp1.LowPass(noise.Next(), a), a);
  }

  // The plop: a low tone gliding down, then a small bubble gliding up.
  double plopPhase = 0;
  AddStrike(s, rate, 0.015, 0.004, 0.07, [&](double t) {
    plopPhase += kTwoPi * (110 + 210 * std::exp(-t / 0.04)) / rate;
    return std::sin(plopPhase);
  });
  double bubblePhase = 0;
  AddStrike(s, rate, 0.16, 0.003, 0.03, [&](double t) {
    bubblePhase += kTwoPi * (500 + 700 * (1 - std::exp(-t / 0.03))) / rate;
    return 0.3 * std::sin(bubblePhase);
  });
  return FinishOneShot("Drop", rate, std::move(s), 0.85, 0.003, 0.08);
}

AudioClip Synth::Smoke(int rate) {
  Buffer s = Silence("Smoke", rate);
  Noise noise(0x536d6f6b65);

  // Dark noise that swells in and dies away, over a faint thump.
  OnePole lp1, lp2;
  const double a = PoleCoefficient(900, rate);
  for (std::size_t n = 0; n < s.size(); ++n) {
    double t = static_cast<double>(n) / rate;
    double swell = t < 0.04 ? std::pow(std::sin(0.5 * kPi * t / 0.04), 2.0) : std::exp(-(t - 0.04) / 0.12);
    s[n] = swell * lp2.LowPass(lp1.LowPass(noise.Next(), a), a);
  }
  AddStrike(s, rate, 0.0, 0.005, 0.05, [](double t) { return 0.35 * std::sin(kTwoPi * 85 * t); });
  return FinishOneShot("Smoke", rate, std::move(s), 0.6, 0.003, 0.1);
}

AudioClip Synth::Refuse(int rate) {
  Buffer s = Silence("Refuse", rate);
  // A soft square-ish tone (odd partials) for each blip, so it reads as a UI sound, not a hit.
  auto blip = [&](double start, double f) {
    AddStrike(s, rate, start, 0.004, 0.03, [f](double t) {
      return std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 3 * f * t) + 0.12 * std::sin(kTwoPi * 5 * f * t);
    });
  };
  blip(0.0, 330);
  blip(0.085, 247);
  return FinishOneShot("Refuse", rate, std::move(s), 0.6, 0.002, 0.03);
}

std::optional<int> Synth::Frames(std::string_view name, int rate) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(std::lround(rate * kSeconds[i]));
  return std::nullopt;
}

std::optional<AudioClip> Synth::Build(std::string_view name, int rate) {
  if (name == "Saw") return Saw(rate);
  if (name == "Window") return Window(rate);
  if (name == "Drop") return Drop(rate);
  if (name == "Smoke") return Smoke(rate);
  if (name == "Refuse") return Refuse(rate);
  return std::nullopt;
}
