#pragma once
// Sound as the game makes it: interleaved stereo float samples at one rate, worked on
// (mixed, folded into a loop, normalised) before it becomes the 16-bit PCM that is played,
// and the WAV files that PCM is kept in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::synth {

inline constexpr int kSampleRate = 44100;

struct SoundBuffer {
  int rate = kSampleRate;
  std::vector<float> samples;  // left, right, left, right...

  explicit SoundBuffer(std::size_t frames = 0) : samples(frames * 2, 0.0f) {}
  std::size_t frames() const { return samples.size() / 2; }
  double seconds() const { return static_cast<double>(frames()) / rate; }
  void resize(std::size_t frames) { samples.resize(frames * 2, 0.0f); }
  std::size_t frameAt(double seconds) const;

  // Adds other in from the given frame on, scaled; grows to hold it.
  void mixIn(const SoundBuffer& other, std::size_t atFrame, float gain = 1.0f);
  void scale(float gain);
  // Everything from the given frame on is added onto the start and cut off: a loop whose
  // end rings on into its own beginning, as it would when played round again.
  void foldTailInto(std::size_t loopFrames);

  // Levels in dBFS of either channel (full scale 1.0); -inf for silence.
  double peakDb() const;
  double rmsDb() const;
  // The largest step between two neighbouring samples of a channel.
  float largestStep() const;
  // Scales to the loudness asked for, unless that would lift the peak over the ceiling.
  void normalise(double rmsDb, double ceilingDb);
  void normalisePeak(double peakDb);

  std::vector<std::int16_t> toPcm16() const;
};

double toDb(double amplitude);
float fromDb(double db);
// A sample as played: clipped to full scale.
std::int16_t pcm16(float sample);

// 16-bit stereo WAV files: the header comes first, then the frames, little-endian.
inline constexpr std::size_t kWavHeaderBytes = 44;
std::string wavHeader(std::size_t frames, int rate);
// False when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& pcm, int rate);
// The frames of a 16-bit stereo WAV at kSampleRate as writeWav writes it, whole; 0 (or
// nothing) when the file is missing, cut short or of another kind.
std::size_t wavFrames(const std::string& path);
std::vector<std::int16_t> readWav(const std::string& path);

}  // namespace platform::synth
