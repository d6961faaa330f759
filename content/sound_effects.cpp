#include "content/sound_effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/synth/biquad.h"
#include "platform/synth/music_score.h"

namespace razuzo::content {

using namespace platform::synth;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The chips and the countdown's tick are set by their loudness (RMS over the whole sound), so
// that every take sits the same height over the music, about 4.5 LU over it at -23 LUFS; the
// ceiling keeps a take with a sharp first strike from peaking above the rest.
constexpr double kChipRmsDb = -25.8;
constexpr double kChipCeilingDb = -3.0;
constexpr double kTickRmsDb = -23.9;
constexpr double kTickCeilingDb = -6.0;

double noise(ScoreRandom& random) { return random.unit() * 2.0 - 1.0; }

std::size_t framesFor(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSampleRate)); }

// Mono into a stereo buffer, placed a little left or right. The top of the band is rolled
// off: the noise bursts would otherwise hiss up to the limit of hearing.
SoundBuffer stereo(std::vector<double> mono, double pan) {
  Biquad soften(Biquad::Shape::LowPass, 13000.0, std::numbers::sqrt2 / 2.0);
  for (double& sample : mono) sample = soften(sample);
  SoundBuffer out(mono.size());
  const auto left = static_cast<float>(std::cos((pan + 1.0) * std::numbers::pi / 4.0) * std::numbers::sqrt2);
  const auto right = static_cast<float>(std::sin((pan + 1.0) * std::numbers::pi / 4.0) * std::numbers::sqrt2);
  for (std::size_t i = 0; i < mono.size(); ++i) {
    out.samples[2 * i] = static_cast<float>(mono[i]) * left;
    out.samples[2 * i + 1] = static_cast<float>(mono[i]) * right;
  }
  return out;
}

// The last few milliseconds fall to silence: a channel that ends mid-wave would click.
void fadeOut(std::vector<double>& mono, double seconds) {
  const std::size_t length = std::min(mono.size(), framesFor(seconds));
  for (std::size_t i = 0; i < length; ++i) {
    mono[mono.size() - length + i] *= 1.0 - static_cast<double>(i + 1) / static_cast<double>(length);
  }
}

// Adds a source's sound from `at` on under an envelope that rises over the attack (none:
// at once) and decays exponentially, until it has died away.
template <class Source>
void addDecaying(std::vector<double>& mono, std::size_t at, double amplitude, double attackSeconds, double decaySeconds,
                 Source source) {
  for (std::size_t i = at; i < mono.size(); ++i) {
    const double t = static_cast<double>(i - at) / kSampleRate;
    const double rise = attackSeconds > 0.0 ? std::min(1.0, t / attackSeconds) : 1.0;
    const double envelope = rise * std::exp(-t / decaySeconds);
    if (t > attackSeconds && envelope < 1e-4) break;
    mono[i] += amplitude * envelope * source(t);
  }
}

// A partial that rings and dies away.
void addPartial(std::vector<double>& mono, std::size_t at, double frequency, double amplitude, double decaySeconds) {
  addDecaying(mono, at, amplitude, 0.0, decaySeconds,
              [frequency](double t) { return std::sin(kTwoPi * frequency * t); });
}

// A burst of filtered noise with a sharp attack and an exponential decay.
void addBurst(std::vector<double>& mono, std::size_t at, ScoreRandom& random, Biquad filter, double amplitude,
              double decaySeconds, double attackSeconds = 0.0003) {
  addDecaying(mono, at, amplitude, attackSeconds, decaySeconds,
              [&random, &filter](double) { return filter(noise(random)); });
}

// One card: it slides a moment over the cloth, then lands flat with a papery snap. The felt
// under it answers in the low mids, where a phone's or a laptop's speaker still plays it,
// rather than with a thump far below them.
void addCardSnap(std::vector<double>& mono, std::size_t at, ScoreRandom& random, double brightness, double level) {
  const std::size_t slide = framesFor(0.03);
  Biquad slideTone(Biquad::Shape::BandPass, 2600.0 * brightness, 0.7);
  for (std::size_t i = 0; i < slide && at + i < mono.size(); ++i) {
    const double rise = static_cast<double>(i) / static_cast<double>(slide);
    mono[at + i] += level * 0.18 * rise * rise * slideTone(noise(random));
  }
  const std::size_t land = at + slide;
  addBurst(mono, land, random, Biquad(Biquad::Shape::BandPass, 3000.0 * brightness, 0.9), level * 1.0, 0.008);
  addBurst(mono, land, random, Biquad(Biquad::Shape::BandPass, 900.0 * brightness, 1.2), level * 0.5, 0.010);
  addBurst(mono, land, random, Biquad(Biquad::Shape::HighPass, 5000.0 * brightness, 0.7), level * 0.35, 0.0025);
  addPartial(mono, land, 420.0 + 60.0 * brightness, level * 0.12, 0.012);
}

// Two clay chips striking: a click and a few inharmonic partials of the chips' ring.
void addChipHit(std::vector<double>& mono, std::size_t at, ScoreRandom& random, double pitch, double level) {
  static constexpr double kModes[] = {2350.0, 3870.0, 5530.0, 7260.0};
  static constexpr double kAmplitudes[] = {1.0, 0.65, 0.45, 0.25};
  static constexpr double kDecays[] = {0.022, 0.014, 0.009, 0.006};
  for (int mode = 0; mode < 4; ++mode) {
    const double detune = 1.0 + (random.unit() - 0.5) * 0.04;
    addPartial(mono, at, kModes[mode] * pitch * detune, level * kAmplitudes[mode] * 0.5, kDecays[mode]);
  }
  addBurst(mono, at, random, Biquad(Biquad::Shape::HighPass, 3000.0, 0.7), level * 0.6, 0.0015);
}

}  // namespace

SoundBuffer dealLoopSound() {
  constexpr double kLoopSeconds = 0.6;
  ScoreRandom random(0xdea1u);
  std::vector<double> mono(framesFor(kLoopSeconds + 0.1), 0.0);
  // Six cards to the loop, not quite evenly, as a dealer's hand goes.
  static constexpr double kCards[] = {0.0, 0.102, 0.196, 0.305, 0.398, 0.497};
  for (double start : kCards) {
    addCardSnap(mono, framesFor(start), random, 0.85 + 0.3 * random.unit(), 0.8 + 0.2 * random.unit());
  }
  SoundBuffer sound = stereo(mono, -0.15);
  sound.foldTailInto(framesFor(kLoopSeconds));
  sound.normalisePeak(-2.5);
  return sound;
}

std::vector<SoundBuffer> chipSounds(int takes) {
  std::vector<SoundBuffer> sounds;
  ScoreRandom random(0xc41bu);
  for (int take = 0; take < takes; ++take) {
    std::vector<double> mono(framesFor(0.32), 0.0);
    const double pitch = 0.92 + 0.16 * random.unit();
    // The chip lands, bounces once or twice and settles, each strike softer.
    double at = 0.0;
    double level = 1.0;
    const int strikes = 2 + random.below(3);
    for (int strike = 0; strike < strikes; ++strike) {
      addChipHit(mono, framesFor(at), random, pitch * (1.0 + 0.03 * strike), level);
      at += 0.028 + 0.03 * random.unit() + 0.01 * strike;
      level *= 0.45 + 0.2 * random.unit();
    }
    fadeOut(mono, 0.01);
    SoundBuffer sound = stereo(mono, (random.unit() - 0.5) * 0.3);
    sound.normalise(kChipRmsDb, kChipCeilingDb);
    sounds.push_back(std::move(sound));
  }
  return sounds;
}

namespace {

// A short struck sound: two decaying partials over a filtered burst of noise.
struct Strike {
  std::uint32_t seed;
  double seconds;
  double lowHz, lowLevel, lowDecay;
  double highHz, highLevel, highDecay;
  Biquad burst;
  double burstLevel, burstDecay;
  double fadeSeconds, peakDb;
};

SoundBuffer struckSound(const Strike& strike) {
  ScoreRandom random(strike.seed);
  std::vector<double> mono(framesFor(strike.seconds), 0.0);
  addPartial(mono, 0, strike.lowHz, strike.lowLevel, strike.lowDecay);
  addPartial(mono, 0, strike.highHz, strike.highLevel, strike.highDecay);
  addBurst(mono, 0, random, strike.burst, strike.burstLevel, strike.burstDecay);
  fadeOut(mono, strike.fadeSeconds);
  SoundBuffer sound = stereo(mono, 0.0);
  sound.normalisePeak(strike.peakDb);
  return sound;
}

}  // namespace

SoundBuffer clickSound() {
  return struckSound({0xc11cu, 0.045, 1900.0, 0.8, 0.004, 950.0, 0.45, 0.008,
                      Biquad(Biquad::Shape::HighPass, 4000.0, 0.7), 0.3, 0.0008, 0.005, -20.0});
}

SoundBuffer flipSound() {
  ScoreRandom random(0xf11bu);
  std::vector<double> mono(framesFor(0.16), 0.0);
  const std::size_t sweep = framesFor(0.075);
  Biquad swish(Biquad::Shape::BandPass, 1200.0, 1.2);
  for (std::size_t i = 0; i < sweep; ++i) {
    const double progress = static_cast<double>(i) / static_cast<double>(sweep);
    if (i % 32 == 0) swish.set(Biquad::Shape::BandPass, 1200.0 + 3300.0 * progress, 1.2);
    const double envelope = std::sin(std::numbers::pi * progress);
    mono[i] += 0.5 * envelope * envelope * swish(noise(random));
  }
  addCardSnap(mono, sweep - framesFor(0.03), random, 1.1, 0.55);
  fadeOut(mono, 0.01);
  SoundBuffer sound = stereo(mono, 0.1);
  sound.normalisePeak(-7.0);
  return sound;
}

SoundBuffer tickSound() {
  SoundBuffer tick = struckSound({0x71c4u, 0.09, 1250.0, 0.8, 0.02, 2750.0, 0.35, 0.009,
                                  Biquad(Biquad::Shape::BandPass, 3500.0, 1.0), 0.4, 0.001, 0.01, -14.0});
  tick.normalise(kTickRmsDb, kTickCeilingDb);
  return tick;
}

SoundBuffer cardLandSound() {
  ScoreRandom random(0xca4du);
  std::vector<double> mono(framesFor(0.12), 0.0);
  addCardSnap(mono, 0, random, 1.05, 1.0);
  fadeOut(mono, 0.01);
  SoundBuffer sound = stereo(mono, 0.05);
  sound.normalisePeak(-6.0);
  return sound;
}

SoundBuffer standSound() {
  ScoreRandom random(0x57a0u);
  std::vector<double> mono(framesFor(0.2), 0.0);
  // Knuckles on padded wood: a hollow knock in the low mids with a little tap on top.
  for (double at : {0.0, 0.085}) {
    const std::size_t frame = framesFor(at);
    const double level = at == 0.0 ? 1.0 : 0.75;
    addPartial(mono, frame, 520.0, level * 0.6, 0.018);
    addPartial(mono, frame, 1180.0, level * 0.3, 0.009);
    addBurst(mono, frame, random, Biquad(Biquad::Shape::BandPass, 1800.0, 1.0), level * 0.5, 0.003);
  }
  fadeOut(mono, 0.01);
  SoundBuffer sound = stereo(mono, 0.0);
  sound.normalisePeak(-8.0);
  return sound;
}

SoundBuffer goldSound() {
  ScoreRandom random(0x901du);
  std::vector<double> mono(framesFor(1.1), 0.0);
  double at = 0.0;
  for (int coin = 0; coin < 12; ++coin) {
    const double pitch = 1.25 + 0.03 * coin + 0.05 * random.unit();
    addChipHit(mono, framesFor(at), random, pitch, 0.7 + 0.3 * random.unit());
    at += 0.05 + 0.04 * random.unit();
  }
  fadeOut(mono, 0.02);
  SoundBuffer sound = stereo(mono, 0.0);
  sound.normalisePeak(-4.0);
  return sound;
}

}  // namespace razuzo::content
