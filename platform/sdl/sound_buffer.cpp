/*
 * Holds stereo sound as interleaved floats, left then right, and edits it in place until it is
 * turned into 16-bit samples. Levels are measured in decibels, and the difference from a wanted
 * level goes through fromDb and scale as one gain. Mixing and scaling let samples pass 1.0; only
 * toPcm16 clips, so normalising or limiting has to come before it. writeWav takes the converted
 * samples, not the buffer.
 */
#include "platform/sdl/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <limits>

namespace platform::sdl {

std::size_t SoundBuffer::frameAt(double seconds) const {
  return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * rate));
}

void SoundBuffer::mixIn(const SoundBuffer& other, std::size_t atFrame, float gain) {
  // Grow first: resizing may move the samples, so the write pointer is taken afterwards.
  if (frames() < atFrame + other.frames()) resize(atFrame + other.frames());
  float* to = samples.data() + atFrame * 2;
  for (std::size_t i = 0; i < other.samples.size(); ++i) to[i] += other.samples[i] * gain;
}

void SoundBuffer::scale(float gain) {
  for (float& sample : samples) sample *= gain;
}

void SoundBuffer::foldTailInto(std::size_t loopFrames) {
  if (loopFrames == 0 || frames() <= loopFrames) {
    resize(loopFrames);
    return;
  }
  // The modulo wraps a tail longer than the loop round as often as needed: with 100 loop frames,
  // samples 200 and 400 both add to sample 0.
  for (std::size_t i = loopFrames * 2; i < samples.size(); ++i) samples[i % (loopFrames * 2)] += samples[i];
  resize(loopFrames);
}

double toDb(double amplitude) {
  // Silence gives minus infinity, which the normalising methods test for before they work out a
  // gain.
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

float fromDb(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

double SoundBuffer::peakDb() const {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::abs(sample));
  return toDb(peak);
}

double SoundBuffer::rmsDb() const {
  if (samples.empty()) return toDb(0.0);
  double sum = 0.0;
  for (float sample : samples) sum += static_cast<double>(sample) * sample;
  return toDb(std::sqrt(sum / static_cast<double>(samples.size())));
}

float SoundBuffer::largestStep() const {
  float step = 0.0f;
  // Two samples back is the same channel one frame earlier. The step from the last frame round to
  // the first is not measured.
  for (std::size_t i = 2; i < samples.size(); ++i) step = std::max(step, std::abs(samples[i] - samples[i - 2]));
  return step;
}

void SoundBuffer::normalise(double rmsDbWanted, double ceilingDb) {
  const double rms = rmsDb();
  const double peak = peakDb();
  if (!std::isfinite(rms) || !std::isfinite(peak)) return;
  // The smaller gain wins, so the ceiling outranks the loudness: 4 dB short of the wanted RMS but
  // 2 dB under the ceiling gives 2 dB.
  scale(fromDb(std::min(rmsDbWanted - rms, ceilingDb - peak)));
}

void SoundBuffer::normalisePeak(double peakDbWanted) {
  const double peak = peakDb();
  if (std::isfinite(peak)) scale(fromDb(peakDbWanted - peak));
}

void SoundBuffer::limitLoop(double ceilingDb, double lookaheadSeconds, double releaseSeconds) {
  const std::size_t n = frames();
  if (n == 0) return;
  const float ceiling = fromDb(ceilingDb);
  std::vector<float> needed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float level = std::max(std::abs(samples[2 * i]), std::abs(samples[2 * i + 1]));
    // The louder channel sets one gain for both, which keeps the stereo balance: level 0.8 under a
    // ceiling of 0.5 needs 0.625.
    needed[i] = level > ceiling ? ceiling / level : 1.0f;
  }
  // At least 1, since the average divides by it; at most n, so that n - window below cannot wrap
  // under zero.
  const std::size_t window = std::clamp<std::size_t>(frameAt(lookaheadSeconds), 1, n);
  // The least gain needed over the coming window, then its average over the window behind:
  // each frame's gain averages minima that all include that frame's own need, so it never
  // lets a peak through, and it moves in ramps rather than steps.
  std::vector<float> ahead(n);
  // Frame numbers in rising order, their needs rising too, so the front is the window's minimum.
  // They run past n and are reduced only for lookup, which lets a window span the seam.
  std::deque<std::size_t> minima;
  for (std::size_t j = 0; j < n + window; ++j) {
    while (!minima.empty() && needed[minima.back() % n] >= needed[j % n]) minima.pop_back();
    minima.push_back(j);
    if (j + 1 >= window) {
      const std::size_t start = j + 1 - window;
      while (minima.front() < start) minima.pop_front();
      ahead[start % n] = needed[minima.front() % n];
    }
  }
  std::vector<float> gain(n);
  double sum = 0.0;
  // Starts with the window that ends at the last frame, so frame 0 already averages across the
  // seam.
  for (std::size_t k = 0; k < window; ++k) sum += ahead[(n - window + k) % n];
  for (std::size_t i = 0; i < n; ++i) {
    sum += ahead[i] - ahead[(i + n - window) % n];
    gain[i] = static_cast<float>(sum / static_cast<double>(window));
  }
  // Recovery is slow and never faster than the average allows; twice round the loop, so
  // its start continues from its end.
  const float recover = 1.0f - static_cast<float>(std::exp(-1.0 / (std::max(releaseSeconds, 1e-3) * rate)));
  float level = 1.0f;
  for (std::size_t pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      // Falls to the needed gain at once, but closes only a fraction of the gap to 1 per frame
      // when rising.
      level = std::min(gain[i], level + (1.0f - level) * recover);
      if (pass == 1) {
        samples[2 * i] *= level;
        samples[2 * i + 1] *= level;
      }
    }
  }
}

std::vector<std::int16_t> SoundBuffer::toPcm16() const {
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // Without the clamp, 1.2 would scale to 39320 and not fit in 16 bits.
    const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
    pcm[i] = static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
  }
  return pcm;
}

namespace {
void put32(std::ofstream& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                         static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
  out.write(bytes, 4);
}
void put16(std::ofstream& out, std::uint16_t value) {
  const char bytes[2] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
  out.write(bytes, 2);
}
}  // namespace

bool writeWav(const std::string& path, const std::vector<std::int16_t>& pcm, int rate) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
  out.write("RIFF", 4);
  // RIFF counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data header,
  // then the samples.
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // integer PCM
  put16(out, 2);
  put32(out, static_cast<std::uint32_t>(rate));
  // Bytes per second: two channels of two bytes, so 48000 frames make 192000.
  put32(out, static_cast<std::uint32_t>(rate) * 4);
  put16(out, 4);
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (std::int16_t sample : pcm) put16(out, static_cast<std::uint16_t>(sample));
  return static_cast<bool>(out);
}

}  // namespace platform::sdl
