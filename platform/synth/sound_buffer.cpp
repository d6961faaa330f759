/*
 * Edits, measures and scales interleaved stereo float samples in place, then turns them into
 * 16-bit PCM and WAV bytes and back. Both normalising methods measure in dB first, then make a
 * single scaling pass with a linear gain from fromDb. wavHeader holds the one description of the
 * file layout: writeWav emits it, and wavFrames rebuilds it to decide whether a file is accepted,
 * which readWav relies on before it reads samples.
 */
#include "platform/synth/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace platform::synth {

std::size_t SoundBuffer::frameAt(double seconds) const {
  return static_cast<std::size_t>(std::llround(std::max(seconds, 0.0) * rate));
}

void SoundBuffer::mixIn(const SoundBuffer& other, std::size_t atFrame, float gain) {
  if (frames() < atFrame + other.frames()) resize(atFrame + other.frames());
  // Taken only after the resize, which may move the samples.
  float* to = samples.data() + atFrame * 2;
  for (std::size_t i = 0; i < other.samples.size(); ++i) to[i] += other.samples[i] * gain;
}

void SoundBuffer::scale(float gain) {
  for (float& sample : samples) sample *= gain;
}

void SoundBuffer::foldTailInto(std::size_t loopFrames) {
  // A sound no longer than the loop has no tail, so it is padded with silence to the loop's
  // length.
  if (loopFrames == 0 || frames() <= loopFrames) {
    resize(loopFrames);
    return;
  }
  // The modulus is even, so left stays on left, and a tail longer than the loop wraps repeatedly:
  // with 100 loop frames, sample 500 (frame 250, left) lands on 100 (frame 50, left).
  for (std::size_t i = loopFrames * 2; i < samples.size(); ++i) samples[i % (loopFrames * 2)] += samples[i];
  resize(loopFrames);
}

double toDb(double amplitude) {
  return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

float fromDb(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

double SoundBuffer::peakDb() const {
  float peak = 0.0f;
  for (float sample : samples) peak = std::max(peak, std::abs(sample));
  return toDb(peak);
}

double SoundBuffer::rmsDb() const {
  // Without this, an empty buffer would divide zero by zero.
  if (samples.empty()) return toDb(0.0);
  double sum = 0.0;
  for (float sample : samples) sum += static_cast<double>(sample) * sample;
  return toDb(std::sqrt(sum / static_cast<double>(samples.size())));
}

float SoundBuffer::largestStep() const {
  float step = 0.0f;
  // Two back is the same channel's previous sample. The step from the last frame to the first is
  // not measured.
  for (std::size_t i = 2; i < samples.size(); ++i) step = std::max(step, std::abs(samples[i] - samples[i - 2]));
  return step;
}

void SoundBuffer::normalise(double rmsDbWanted, double ceilingDb) {
  const double rms = rmsDb();
  const double peak = peakDb();
  if (!std::isfinite(rms) || !std::isfinite(peak)) return;
  // The smaller gain wins: at -20 dB RMS and -3 dB peak, asking for -14 under a -1 ceiling gives
  // min(6, 2), so 2 dB.
  scale(fromDb(std::min(rmsDbWanted - rms, ceilingDb - peak)));
}

void SoundBuffer::normalisePeak(double peakDbWanted) {
  const double peak = peakDb();
  if (std::isfinite(peak)) scale(fromDb(peakDbWanted - peak));
}

std::int16_t pcm16(float sample) {
  // Clipping comes before the conversion so the result fits; the range is symmetric, -32767 to
  // 32767.
  return static_cast<std::int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

std::vector<std::int16_t> SoundBuffer::toPcm16() const {
  std::vector<std::int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), pcm16);
  return pcm;
}

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerFrame = 4;

void put32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}
void put16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xff));
  out.push_back(static_cast<char>((value >> 8) & 0xff));
}

}  // namespace

std::string wavHeader(std::size_t frames, int rate) {
  const auto dataBytes = static_cast<std::uint32_t>(frames * kBytesPerFrame);
  std::string header = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
  put32(header, 36 + dataBytes);
  header += "WAVEfmt ";
  put32(header, 16);
  put16(header, 1);  // integer PCM
  put16(header, kChannels);
  put32(header, static_cast<std::uint32_t>(rate));
  put32(header, static_cast<std::uint32_t>(rate) * kBytesPerFrame);
  put16(header, kBytesPerFrame);
  put16(header, 16);
  header += "data";
  put32(header, dataBytes);
  return header;
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& pcm, int rate) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  std::string bytes = wavHeader(pcm.size() / kChannels, rate);
  bytes.reserve(bytes.size() + pcm.size() * 2);
  for (std::int16_t sample : pcm) put16(bytes, static_cast<std::uint16_t>(sample));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::size_t wavFrames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header(kWavHeaderBytes, '\0');
  if (!in.read(header.data(), static_cast<std::streamsize>(header.size()))) return 0;
  // Unsigned bytes keep values from 0x80 up from sign-extending over the others.
  const auto dataBytes = static_cast<unsigned char>(header[40]) | static_cast<unsigned char>(header[41]) << 8 |
                         static_cast<unsigned char>(header[42]) << 16 |
                         static_cast<std::uint32_t>(static_cast<unsigned char>(header[43])) << 24;
  const std::size_t frames = dataBytes / kBytesPerFrame;
  // Comparing the whole header also rejects another rate, extra chunks and a data size that is not
  // a multiple of 4.
  if (header != wavHeader(frames, kSampleRate) || frames == 0) return 0;
  std::error_code failed;
  const auto size = std::filesystem::file_size(path, failed);
  return !failed && size == kWavHeaderBytes + dataBytes ? frames : 0;
}

std::vector<std::int16_t> readWav(const std::string& path) {
  const std::size_t frames = wavFrames(path);
  if (frames == 0) return {};
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(kWavHeaderBytes));
  std::string bytes(frames * kBytesPerFrame, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return {};
  std::vector<std::int16_t> pcm(frames * kChannels);
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    const auto low = static_cast<unsigned char>(bytes[2 * i]);
    const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
    // Joined unsigned, then reinterpreted: bytes FE FF make 65534, which is -2.
    pcm[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
  }
  return pcm;
}

}  // namespace platform::synth
