#pragma once
// The music, streamed from its 16-bit stereo WAV on the device's thread and written first into
// each stretch of output (the effects are mixed over it). Every change is heard as a player
// expects of a finished game: a piece fades in, and fades out rather than stopping; a new piece
// waits for the old one to have faded; a loop may go back to a point after its opening rather
// than to its first frame, the two joined by a short crossfade; the music dips under a sound
// that asks for it and comes back slowly. Every call but mix() is made under the device's lock.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::sdl {

class MusicStream {
 public:
  struct Piece {
    std::string file;
    bool loop = true;
    std::size_t loopStart = 0;  // the frame a repeat goes back to
  };
  MusicStream();
  ~MusicStream();
  MusicStream(const MusicStream&) = delete;
  MusicStream& operator=(const MusicStream&) = delete;

  // Starts the piece from the frame given, after wait frames of silence, fading in over
  // fadeIn frames; the piece playing now fades out over fadeOut first. False when the file
  // cannot be read.
  bool start(const Piece& piece, float volume, std::size_t fadeIn, std::size_t fadeOut, std::size_t from = 0,
             std::size_t wait = 0);
  // The piece playing fades out and is closed.
  void stop(std::size_t fadeOut);
  void setVolume(float volume) { volume_ = volume; }
  // How far the music is dipped (1: not at all); it moves there over attack frames when it
  // goes down and over release frames when it comes back.
  void setDuck(float gain, std::size_t attack, std::size_t release);
  bool seek(std::size_t frame);
  // A piece is playing or waiting to, and not on its way out.
  bool playing() const;
  // The frame of the piece the next output starts on.
  std::size_t position() const;
  std::size_t frames() const;

  static void mix(void* self, Uint8* stream, int bytes);

 private:
  struct Voice {
    int file = -1;
    std::size_t frames = 0;
    std::size_t at = 0;
    std::size_t loopStart = 0;
    bool loop = true;
    std::size_t delay = 0;  // frames of silence before it starts
    float envelope = 1.0f;
    float step = 0.0f;  // per frame: up while fading in, down while fading out
    bool leaving = false;
    std::size_t joinLeft = 0;  // frames of the crossfade from the end into the loop start
    std::size_t joinAt = 0;    // where the sound after the end goes on (its first frames)
    bool open() const { return file >= 0; }
  };
  // The file is read well ahead, a long stretch at a time, rather than a little for every
  // output: one such stretch of each open piece is kept.
  struct ReadAhead {
    int file = -1;
    std::size_t from = 0;
    std::size_t frames = 0;
    std::vector<std::int16_t> samples;
  };
  void close(Voice& voice);
  // Adds frames of the voice, at gain, into out; false once the voice has ended.
  bool render(Voice& voice, float* out, std::size_t count);
  bool read(Voice& voice, std::size_t from, std::int16_t* into, std::size_t count);
  static bool readFile(int file, std::size_t from, std::int16_t* into, std::size_t count);

  Voice current_;
  Voice leaving_;
  float volume_ = 1.0f;
  float duck_ = 1.0f;
  float duckTarget_ = 1.0f;
  float duckDown_ = 1.0f;
  float duckUp_ = 1.0f;
  std::vector<float> mixed_;
  std::vector<std::int16_t> buffer_;
  std::vector<std::int16_t> joinBuffer_;
  ReadAhead ahead_[2];
};

}  // namespace platform::sdl
