#pragma once
// Plays a score through FluidSynth and a General MIDI sound font into a buffer, faster
// than real time and without an audio device.

#include <atomic>
#include <string>

#include "platform/sdl/music_score.h"
#include "platform/sdl/sound_buffer.h"

namespace platform::sdl {

inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

struct ScoreRender {
  SoundBuffer sound;
  std::string error;  // why nothing was made: no sound font, or cancelled
  explicit operator bool() const { return error.empty(); }
};

// The score from its start to its length plus tailSeconds, so the last notes and the
// reverb die away. Stops early (with an error) once cancel becomes true. With parts > 1
// the score is cut at bar lines and the parts are rendered on that many threads at once.
ScoreRender renderScore(const Score& score, double tailSeconds, const std::string& soundFont = kDefaultSoundFont,
                        const std::atomic<bool>* cancel = nullptr, int parts = 1);

// A seamless loop: the score's release is played into its own start, so the join has no
// step and the last bar rings on into the first as it would in a played repeat.
ScoreRender renderLoop(const Score& score, double tailSeconds, const std::string& soundFont = kDefaultSoundFont,
                       const std::atomic<bool>* cancel = nullptr, int parts = 1);

}  // namespace platform::sdl
