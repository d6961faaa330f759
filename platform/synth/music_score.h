#pragma once
// Music written as notes for a General MIDI sound font: channels with their instrument and
// mix, notes and controller moves placed in beats. Small helpers that the pieces share
// (chords, swing, a random source that is the same on every machine) live here too.

#include <cstdint>
#include <vector>

namespace platform::synth {

struct ScoreChannel {
  int channel = 0;
  int bank = 0;  // 128: the percussion kits
  int program = 0;
  int volume = 100;  // controller 7
  int pan = 64;      // controller 10
  int reverb = 40;   // controller 91
};

struct ScoreNote {
  double beat = 0.0;
  double beats = 1.0;
  int channel = 0;
  int key = 60;
  int velocity = 80;
};

struct ScoreControl {
  double beat = 0.0;
  int channel = 0;
  int controller = 64;
  int value = 0;
};

struct Score {
  double bpm = 90.0;
  // Where the piece ends and, for a loop, starts again; notes may ring on past it.
  double lengthBeats = 0.0;
  std::vector<ScoreChannel> channels;
  std::vector<ScoreNote> notes;
  std::vector<ScoreControl> controls;

  double secondsAt(double beat) const { return beat * 60.0 / bpm; }
  double seconds() const { return secondsAt(lengthBeats); }
  void note(double beat, double beats, int channel, int key, int velocity) {
    notes.push_back({beat, beats, channel, key, velocity});
  }
};

// A generator that gives the same piece with every compiler and library.
class ScoreRandom {
 public:
  explicit ScoreRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  int below(int bound);            // 0 .. bound-1
  int between(int low, int high);  // both included
  double unit();                   // [0, 1)
  bool chance(double probability) { return unit() < probability; }

 private:
  std::uint64_t state_;
};

enum class ChordKind { Major7, Six, Minor7, Minor6, Dominant7, Dominant7Flat9, HalfDiminished };

struct Chord {
  int root = 0;  // pitch class, 0 = C
  ChordKind kind = ChordKind::Major7;
  double beat = 0.0;   // where it starts, counted from the piece's start
  double beats = 4.0;  // how long it lasts
};

// Pitch classes above the root: the chord tones (root, third, fifth, seventh or sixth),
// the notes of a four-note voicing without the root (the bass has it), and a scale to
// play lines from.
std::vector<int> chordTones(ChordKind kind);
std::vector<int> voicingTones(ChordKind kind);
std::vector<int> scaleTones(ChordKind kind);

// The voicing of the chord nearest (in total movement) to the one before, inside the range.
std::vector<int> voiceLead(const Chord& chord, const std::vector<int>& previous, int lowest, int highest);
// The key of a pitch class nearest to the given key.
int nearestKey(int pitchClass, int toKey);
bool isChordTone(const Chord& chord, int key);

// A swung eighth: the off-beat of each beat comes late, at the swing fraction.
double swing(double beat, double fraction);

}  // namespace platform::synth
