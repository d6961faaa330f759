#pragma once
// Plays a score through FluidSynth and a General MIDI sound font, faster than real time and
// without an audio device. A long score is cut at bar lines into parts rendered on threads
// of their own: each part's synth starts early enough to be ringing as the whole piece
// would be at the part's start (its lead-in is played but not kept), and neighbouring parts
// meet in a short crossfade. A loop is handed on a block at a time as it is made, in 16-bit;
// only a short piece is rendered whole, into memory.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/synth/music_score.h"
#include "platform/synth/sound_buffer.h"

namespace platform::synth {

inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// Works on a part's sound as it streams out of the synth. Each part has one of its own, fed
// from the part's lead-in on, so it has settled as the whole piece's would have by the time
// the part's kept sound begins. It may hold the sound back to see ahead: latency() frames.
class StreamShaper {
 public:
  virtual ~StreamShaper() = default;
  virtual std::size_t latency() const { return 0; }
  // Interleaved stereo, in place: what goes in now comes out latency() frames later.
  virtual void process(float* samples, std::size_t frames) = 0;
};
using ShaperMaker = std::function<std::unique_ptr<StreamShaper>()>;

// Frames [frame, frame + frames) of a render, interleaved 16-bit stereo. Each frame is handed
// on once; parts hand theirs on from their own threads at once. False: a write failed.
using PcmSink = std::function<bool(std::size_t frame, const std::int16_t* pcm, std::size_t frames)>;

struct ScoreRender {
  SoundBuffer sound;
  std::string error;  // why nothing was made: no sound font, cancelled, a write failed
  explicit operator bool() const { return error.empty(); }
};

// The score from its start to its length plus tailSeconds, so the last notes and the
// reverb die away, into memory: for short pieces. Stops early (with an error) once cancel
// becomes true.
ScoreRender renderScore(const Score& score, double tailSeconds, const std::string& soundFont = kDefaultSoundFont,
                        const std::atomic<bool>* cancel = nullptr, int parts = 1);

// The score as a seamless loop of exactly its length, in 16-bit, straight into the sink: its
// start is played after its own end, so the last bars and the reverb ring on into the first
// bar as they would in a played repeat, and the loop's last frame leads into its first
// without a step. leadInSeconds: how long the reverb rings (at least that much of what comes
// before a part is played into it). Returns the frames made; nothing (with an error) when it
// failed.
struct LoopRender {
  std::size_t frames = 0;
  std::string error;
  explicit operator bool() const { return error.empty(); }
};
LoopRender renderLoop(const Score& score, double leadInSeconds, const PcmSink& sink, const ShaperMaker& shaper = {},
                      const std::string& soundFont = kDefaultSoundFont, const std::atomic<bool>* cancel = nullptr,
                      int parts = 1);

// The frames of a loop of the score: what renderLoop makes.
std::size_t loopFrames(const Score& score);

}  // namespace platform::synth
