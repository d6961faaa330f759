#include "platform/sdl/music_stream.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>

#include "platform/synth/sound_buffer.h"

namespace platform::sdl {

namespace {

// The end of a loop and the point it goes back to are crossfaded over this long: the two
// are not the same sound, and a jump between them would click.
constexpr std::size_t kJoinFrames = synth::kSampleRate / 4;
// About a third of a second of the file per read: a few reads a second instead of one for
// every output the device asks for.
constexpr std::size_t kReadAheadFrames = 16384;

std::int16_t littleEndian(std::int16_t sample) {
  if constexpr (std::endian::native == std::endian::little) return sample;
  const auto bits = static_cast<std::uint16_t>(sample);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits << 8 | bits >> 8));
}

float stepFor(std::size_t frames) { return frames == 0 ? 1.0f : 1.0f / static_cast<float>(frames); }
float perFrame(std::size_t frames) { return frames == 0 ? 1.0f : 1.0f - std::exp(-1.0f / static_cast<float>(frames)); }

}  // namespace

MusicStream::MusicStream() {
  // Made here, so that the device's thread never has to allocate.
  for (ReadAhead& ahead : ahead_) ahead.samples.resize(kReadAheadFrames * 2);
}

MusicStream::~MusicStream() {
  close(current_);
  close(leaving_);
}

void MusicStream::close(Voice& voice) {
  for (ReadAhead& ahead : ahead_) {
    // A file opened later may be given the same number.
    if (voice.open() && ahead.file == voice.file) ahead = ReadAhead{.samples = std::move(ahead.samples)};
  }
  if (voice.open()) ::close(voice.file);
  voice = Voice{};
}

bool MusicStream::start(const Piece& piece, float volume, std::size_t fadeIn, std::size_t fadeOut, std::size_t from,
                        std::size_t wait) {
  const std::size_t frames = synth::wavFrames(piece.file);
  if (frames == 0) return false;
  const int file = ::open(piece.file.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  // What is playing goes first; the new piece begins once it has faded.
  std::size_t delay = wait;
  if (current_.open() && !current_.leaving) stop(fadeOut);
  if (current_.open()) {
    close(leaving_);
    leaving_ = current_;
    current_ = Voice{};
  }
  if (leaving_.open()) {
    delay = std::max(delay, static_cast<std::size_t>(std::ceil(leaving_.envelope / -leaving_.step)) + leaving_.delay);
  }
  Voice voice;
  voice.file = file;
  voice.frames = frames;
  voice.at = std::min(from, frames - 1);
  voice.loop = piece.loop;
  voice.loopStart = piece.loopStart < frames ? piece.loopStart : 0;
  voice.delay = delay;
  voice.envelope = fadeIn == 0 ? 1.0f : 0.0f;
  voice.step = stepFor(fadeIn);
  current_ = voice;
  volume_ = volume;
  return true;
}

void MusicStream::stop(std::size_t fadeOut) {
  if (!current_.open()) return;
  if (fadeOut == 0 || current_.delay > 0 || current_.envelope <= 0.0f) {
    close(current_);
    return;
  }
  current_.leaving = true;
  current_.step = -stepFor(fadeOut);
  close(leaving_);
  leaving_ = current_;
  current_ = Voice{};
}

void MusicStream::setDuck(float gain, std::size_t attack, std::size_t release) {
  duckTarget_ = gain;
  duckDown_ = perFrame(attack);
  duckUp_ = perFrame(release);
}

bool MusicStream::seek(std::size_t frame) {
  if (!current_.open() || frame >= current_.frames) return false;
  current_.at = frame;
  current_.joinLeft = 0;
  return true;
}

bool MusicStream::playing() const { return current_.open(); }
std::size_t MusicStream::position() const { return current_.at; }
std::size_t MusicStream::frames() const { return current_.frames; }

bool MusicStream::readFile(int file, std::size_t from, std::int16_t* into, std::size_t count) {
  std::size_t bytes = count * 2 * sizeof(std::int16_t);
  auto* to = reinterpret_cast<char*>(into);
  auto offset = static_cast<off_t>(synth::kWavHeaderBytes + from * 2 * sizeof(std::int16_t));
  while (bytes > 0) {
    const ssize_t got = ::pread(file, to, bytes, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    offset += got;
    bytes -= static_cast<std::size_t>(got);
  }
  for (std::size_t i = 0; i < count * 2; ++i) into[i] = littleEndian(into[i]);
  return true;
}

bool MusicStream::read(Voice& voice, std::size_t from, std::int16_t* into, std::size_t count) {
  if (count > kReadAheadFrames) return readFile(voice.file, from, into, count);
  ReadAhead* ahead = nullptr;
  for (ReadAhead& slot : ahead_) {
    if (slot.file == voice.file) ahead = &slot;
  }
  if (!ahead) {
    // The stretch of a piece no longer playing is given up.
    for (ReadAhead& slot : ahead_) {
      if (slot.file < 0 || (slot.file != current_.file && slot.file != leaving_.file)) ahead = &slot;
    }
    if (!ahead) return readFile(voice.file, from, into, count);
    ahead->file = voice.file;
    ahead->frames = 0;
  }
  if (from < ahead->from || from + count > ahead->from + ahead->frames) {
    const std::size_t frames = std::min(kReadAheadFrames, voice.frames - from);
    ahead->frames = 0;
    if (frames < count || !readFile(voice.file, from, ahead->samples.data(), frames)) return false;
    ahead->from = from;
    ahead->frames = frames;
  }
  const std::int16_t* at = ahead->samples.data() + 2 * (from - ahead->from);
  std::copy(at, at + 2 * count, into);
  return true;
}

bool MusicStream::render(Voice& voice, float* out, std::size_t count) {
  std::size_t done = 0;
  if (voice.delay > 0) {
    const std::size_t wait = std::min(voice.delay, count);
    voice.delay -= wait;
    done = wait;
  }
  while (done < count) {
    if (voice.at >= voice.frames) {
      if (!voice.loop) return false;
      // A loop back to its first frame is seamless as made; to a later point, the sound after
      // the end (the piece's start, where its end rings on) gives way to the loop point.
      if (voice.loopStart > 0) {
        voice.joinLeft = std::min(kJoinFrames, voice.frames);
        voice.joinAt = 0;
      }
      voice.at = voice.loopStart;
    }
    const std::size_t chunk = std::min(count - done, voice.frames - voice.at);
    buffer_.resize(chunk * 2);
    if (!read(voice, voice.at, buffer_.data(), chunk)) return false;
    const std::size_t joining = std::min(voice.joinLeft, chunk);
    if (joining > 0) {
      joinBuffer_.resize(joining * 2);
      // Read apart from the stretch ahead: the two parts of the file are read in turn.
      if (!readFile(voice.file, voice.joinAt, joinBuffer_.data(), joining)) return false;
    }
    // Most of the time the piece is neither fading nor joining its loop: one gain for all.
    const bool even = joining == 0 && voice.envelope == 1.0f && voice.step >= 0.0f;
    for (std::size_t i = 0; even && i < 2 * chunk; ++i) out[2 * done + i] += buffer_[i] * volume_;
    for (std::size_t i = 0; !even && i < chunk; ++i) {
      float gain = volume_ * voice.envelope;
      float left = buffer_[2 * i];
      float right = buffer_[2 * i + 1];
      if (i < joining) {
        const float in = 1.0f - static_cast<float>(voice.joinLeft - i) / static_cast<float>(kJoinFrames);
        left = left * in + joinBuffer_[2 * i] * (1.0f - in);
        right = right * in + joinBuffer_[2 * i + 1] * (1.0f - in);
      }
      out[2 * (done + i)] += left * gain;
      out[2 * (done + i) + 1] += right * gain;
      voice.envelope = std::clamp(voice.envelope + voice.step, 0.0f, 1.0f);
      if (voice.leaving && voice.envelope <= 0.0f) return false;
    }
    voice.joinLeft -= joining;
    voice.joinAt += joining;
    voice.at += chunk;
    done += chunk;
  }
  return true;
}

void MusicStream::mix(void* self, Uint8* stream, int bytes) {
  auto& music = *static_cast<MusicStream*>(self);
  const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(std::int16_t));
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  if (!music.current_.open() && !music.leaving_.open()) {
    std::fill(out, out + frames * 2, std::int16_t{0});
    return;
  }
  music.mixed_.assign(frames * 2, 0.0f);
  if (music.leaving_.open() && !music.render(music.leaving_, music.mixed_.data(), frames)) music.close(music.leaving_);
  if (music.current_.open() && !music.render(music.current_, music.mixed_.data(), frames)) music.close(music.current_);
  // Steady, the samples come out as the mixer's own volume steps would give them.
  const bool steady = music.duck_ == 1.0f && music.duckTarget_ == 1.0f;
  for (std::size_t i = 0; i < frames; ++i) {
    if (!steady) {
      const float rate = music.duckTarget_ < music.duck_ ? music.duckDown_ : music.duckUp_;
      music.duck_ += (music.duckTarget_ - music.duck_) * rate;
      if (std::abs(music.duck_ - music.duckTarget_) < 1e-4f) music.duck_ = music.duckTarget_;
    }
    // Held in range, then cut to the whole sample toward zero (as truncating first would).
    for (int c = 0; c < 2; ++c) {
      out[2 * i + c] =
          static_cast<std::int16_t>(std::clamp(music.mixed_[2 * i + c] * music.duck_, -32768.0f, 32767.0f));
    }
  }
}

}  // namespace platform::sdl
