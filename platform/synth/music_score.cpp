/*
 * Supplies the helpers for composing a score: repeatable random draws, interval tables for each
 * chord kind, and the arithmetic that places them on keys and beats. The tables count semitones
 * above the chord's root; voiceLead and isChordTone turn them into keys or test keys against them.
 * Only the random source keeps state, so the order of its draws decides what comes out.
 */
#include "platform/synth/music_score.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::synth {

std::uint64_t ScoreRandom::next() {
  // splitmix64: tiny, and its output is fixed by its definition.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A bound of zero or less gives 0 without drawing, so the sequence does not advance. Through this,
// between() returns low when high is below it.
int ScoreRandom::below(int bound) {
  return bound <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(bound));
}

int ScoreRandom::between(int low, int high) { return low + below(high - low + 1); }

// The top 53 bits fit a double exactly, so the result never rounds up to 1.
double ScoreRandom::unit() { return static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53); }

std::vector<int> chordTones(ChordKind kind) {
  switch (kind) {
    case ChordKind::Major7: return {0, 4, 7, 11};
    case ChordKind::Six: return {0, 4, 7, 9};
    case ChordKind::Minor7: return {0, 3, 7, 10};
    case ChordKind::Minor6: return {0, 3, 7, 9};
    case ChordKind::Dominant7:
    case ChordKind::Dominant7Flat9: return {0, 4, 7, 10};
    case ChordKind::HalfDiminished: return {0, 3, 6, 10};
  }
  return {0, 4, 7};
}

// Each list must rise and span less than an octave: voiceLead relies on it to find the lowest and
// highest note at the ends of every inversion.
std::vector<int> voicingTones(ChordKind kind) {
  switch (kind) {
    case ChordKind::Major7: return {4, 7, 11, 14};
    case ChordKind::Six: return {4, 7, 9, 14};
    case ChordKind::Minor7: return {3, 7, 10, 14};
    case ChordKind::Minor6: return {3, 7, 9, 14};
    case ChordKind::Dominant7: return {4, 9, 10, 14};
    case ChordKind::Dominant7Flat9: return {4, 7, 10, 13};
    case ChordKind::HalfDiminished: return {3, 6, 10, 12};
  }
  return {4, 7, 12};
}

std::vector<int> scaleTones(ChordKind kind) {
  switch (kind) {
    case ChordKind::Major7:
    case ChordKind::Six: return {0, 2, 4, 7, 9, 11};
    case ChordKind::Minor7: return {0, 2, 3, 5, 7, 9, 10};
    case ChordKind::Minor6: return {0, 2, 3, 5, 7, 9};
    case ChordKind::Dominant7: return {0, 2, 4, 7, 9, 10};
    case ChordKind::Dominant7Flat9: return {0, 1, 3, 4, 7, 9, 10};
    case ChordKind::HalfDiminished: return {0, 3, 5, 6, 8, 10};
  }
  return {0, 2, 4, 5, 7, 9, 11};
}

int nearestKey(int pitchClass, int toKey) {
  // The pitch class within toKey's own octave, which also wins ties. For pitch class 11 near key
  // 60 this is 71, and the loop then picks 59, one step away.
  const int base = toKey - ((toKey % 12) + 12) % 12 + ((pitchClass % 12) + 12) % 12;
  int best = base;
  for (int candidate : {base - 12, base, base + 12}) {
    if (std::abs(candidate - toKey) < std::abs(best - toKey)) best = candidate;
  }
  return best;
}

bool isChordTone(const Chord& chord, int key) {
  const int interval = ((key - chord.root) % 12 + 12) % 12;
  const auto tones = chordTones(chord.kind);
  return std::find(tones.begin(), tones.end(), interval) != tones.end();
}

std::vector<int> voiceLead(const Chord& chord, const std::vector<int>& previous, int lowest, int highest) {
  const std::vector<int> intervals = voicingTones(chord.kind);
  std::vector<int> best;
  int bestCost = std::numeric_limits<int>::max();
  // Every inversion in every octave that fits: close voicings, the lowest note moved up.
  for (std::size_t inversion = 0; inversion < intervals.size(); ++inversion) {
    std::vector<int> shape;
    for (std::size_t i = 0; i < intervals.size(); ++i) {
      const std::size_t from = (inversion + i) % intervals.size();
      // Notes before the inversion point go up an octave: Major7 at inversion 1 becomes 7, 11, 14,
      // 16.
      shape.push_back(intervals[from] + (from < inversion ? 12 : 0));
    }
    for (int octave = 0; octave < 10; ++octave) {
      std::vector<int> keys;
      for (int interval : shape) keys.push_back(chord.root + interval + 12 * octave);
      if (keys.front() < lowest || keys.back() > highest) continue;
      int cost = 0;
      if (previous.size() == keys.size()) {
        for (std::size_t i = 0; i < keys.size(); ++i) cost += std::abs(keys[i] - previous[i]);
      } else {
        // With no earlier voicing of the same size, aim for the middle of the range, allowing an
        // octave for the chord: 48 to 72 puts the lowest note near 54.
        cost = std::abs(keys.front() - (lowest + highest - 12) / 2);
      }
      if (cost < bestCost) {
        bestCost = cost;
        best = keys;
      }
    }
  }
  // Empty when no inversion fits the range.
  return best;
}

double swing(double beat, double fraction) {
  const double whole = std::floor(beat);
  const double part = beat - whole;
  // Only exact half beats move, within a tolerance for rounding: at a fraction of 0.6, 2.5 becomes
  // 2.6 while 2.25 stays.
  if (std::abs(part - 0.5) < 1e-9) return whole + fraction;
  return beat;
}

}  // namespace platform::synth
