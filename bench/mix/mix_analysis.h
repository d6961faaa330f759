#pragma once
// The figures of a mix, read from what a run played (16-bit stereo at 44.1 kHz, as the disk
// audio driver writes it) and the mixer's log of when each sound started. Loudness is
// BS.1770 (K-weighted), measured with libebur128.
//
// The music's level is its integrated loudness where nothing else sounds. An effect's level
// is the K-weighted energy of what was heard while it sounded, less the music's energy there,
// over the effect's own length, against the music around it: what it adds over the music, in
// LU; a sound shorter than 0.4 s is heard over 0.4 s (the music's own ups and downs weigh
// less) and its energy taken over its own length. Music ducked under an effect is counted as if it played on at full
// level, so an effect over ducked music reads a little lower than it is heard.
//
// Given the music's files, the music under an effect is known to the sample: its piece, placed
// where it was heard and scaled to what was heard around it (a duck or a fade included), is
// taken away, and what is left is the effect alone, measured over its own length against the
// music's level around it. One-shots of one sound that overlap (a pile of chips) are measured
// as one. An effect's level is that of those heard alone so, when there are any; otherwise
// of all, another sound's energy counted with it.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mix_check {

inline constexpr int kRate = 44100;

struct SoundEvent {
  std::uint64_t frame = 0;
  std::string kind;  // shot, play, stop, scene
  std::string name;
  double seconds = 0.0;  // a shot's length
  bool loop = false;     // a play's
};

// A piece of music as its file holds it: interleaved 16-bit stereo, where its repeat goes
// back to, and the length of its bar (a piece made too late comes in on a bar line).
struct MusicTrack {
  std::vector<std::int16_t> pcm;
  std::size_t loopStart = 0;
  std::size_t barFrames = 0;
};
using MusicTracks = std::map<std::string, MusicTrack>;

// The mixer's sound log; lines it cannot read are skipped.
std::vector<SoundEvent> readSoundLog(const std::string& path);
// Raw interleaved 16-bit stereo, whole.
std::vector<std::int16_t> readCapture(const std::string& path);

struct EffectLevel {
  int count = 0;          // played over the music
  int buried = 0;         // of those, heard no louder than the music without them
  int alone = 0;          // of those, heard with no other sound, the music under them taken away
  int exact = 0;          // of those, measured with the music under them taken away
  double meanLu = 0.0;    // all of them together: their energy against the music's under them
  double lowestLu = 0.0;  // the least and the most of one, among those not buried
  double highestLu = 0.0;
};

struct MixFigures {
  double musicLufs = -200.0;  // the table's piece alone, integrated
  double musicSeconds = 0.0;
  double otherMusicLufs = -200.0;              // any other piece (the lobby's), alone
  std::map<std::string, EffectLevel> effects;  // by sound name
  double peakDbfs = -200.0;
  double truePeakDbtp = -200.0;
  std::size_t clipped = 0;      // samples at full scale
  std::size_t overCeiling = 0;  // samples at or above -1 dBFS
  int musicChanges = 0;         // pieces started or stopped
  double changeStep = 0.0;      // the largest sample step near one, full scale 1
  // The music's own steps, alone: each 10 ms, the largest; of those, the one that 99 in a
  // hundred stay under, and the median.
  double musicLargestStep = 0.0;
  double musicTypicalStep = 0.0;
  double seconds = 0.0;
};

// The piece whose level is "the music": the one played longest when empty.
MixFigures measureMix(const std::vector<std::int16_t>& pcm, const std::vector<SoundEvent>& events,
                      const MusicTracks& tracks = {}, const std::string& musicName = "music/background");

// One effect heard at a moment: what it adds over the music there, in LU; -100 when it adds
// nothing. For tests that ask about one sound.
double effectOverMusic(const std::vector<std::int16_t>& pcm, const std::vector<SoundEvent>& events,
                       std::size_t eventIndex, const MusicTracks& tracks = {},
                       const std::string& musicName = "music/background");

// Integrated loudness of a whole sound, LUFS; -200 for silence.
double loudness(const std::vector<std::int16_t>& pcm);

// Steps below 1 kHz, full scale 1: the largest of the sound, and the one that 99 in a hundred
// of its 10 ms stretches stay under (what the music itself does).
double largestStep(const std::vector<std::int16_t>& pcm);
double ownStep(const std::vector<std::int16_t>& pcm);

// The figures as lines of text, one figure a line, for people and for bench/run.
std::string report(const MixFigures& figures);

}  // namespace mix_check
