// The lobby's loop: a slow ballad in F, straight eighths. The first pass is the piano's
// flowing arpeggios over strings; on the second the right hand sings a melody and the
// strings open up. The last bar's C7 leads back into the first.
#include <algorithm>

#include "content/music_pieces.h"

namespace razuzo::content {

using namespace platform::synth;

namespace {

using K = ChordKind;

constexpr double kBpm = 66.0;
enum Channel { kPiano = 0, kStrings = 1, kBass = 2 };
constexpr int C = 0, D = 2, E = 4, F = 5, G = 7, A = 9, Bb = 10;

struct LobbyBar {
  int root;
  K kind;
};

// Sixteen bars, played twice.
constexpr LobbyBar kBars[16] = {
    {F, K::Major7},  {E, K::Minor7},    {D, K::Minor7}, {C, K::Major7},         {Bb, K::Major7}, {A, K::Minor7},
    {G, K::Minor7},  {C, K::Dominant7}, {F, K::Major7}, {A, K::Dominant7Flat9}, {D, K::Minor7},  {G, K::Dominant7},
    {Bb, K::Major7}, {Bb, K::Minor6},   {A, K::Minor7}, {C, K::Dominant7},
};

struct Sung {
  double beat;
  double beats;
  int key;
};

// The second pass's melody, bar by bar.
const std::vector<std::vector<Sung>> kMelody{
    {{0, 2, 81}, {2, 1, 79}, {3, 1, 77}},
    {{0, 3, 79}, {3, 1, 76}},
    {{0, 1.5, 77}, {1.5, 0.5, 76}, {2, 2, 74}},
    {{0, 4, 76}},
    {{0, 1, 74}, {1, 1, 77}, {2, 2, 81}},
    {{0, 2, 79}, {2, 2, 76}},
    {{0, 1.5, 77}, {1.5, 0.5, 74}, {2, 2, 70}},
    {{0, 3, 72}, {3, 1, 76}},
    {{0, 2, 81}, {2, 1, 84}, {3, 1, 81}},
    {{0, 3, 79}, {3, 1, 78}},
    {{0, 2, 77}, {2, 1, 76}, {3, 1, 74}},
    {{0, 3, 77}, {3, 1, 74}},
    {{0, 2, 74}, {2, 2, 77}},
    {{0, 2, 73}, {2, 2, 72}},
    {{0, 2, 72}, {2, 2, 76}},
    {{0, 3, 79}, {3, 1, 76}},
};

}  // namespace

Score composeLobbyMusic() {
  Score score;
  score.bpm = kBpm;
  score.channels = {{kPiano, 0, 0, 96, 60, 58}, {kStrings, 0, 49, 60, 68, 84}, {kBass, 0, 32, 70, 64, 30}};
  ScoreRandom random(0x10bb7u);
  std::vector<int> voicing;
  constexpr int kPasses = 2;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int bar = 0; bar < 16; ++bar) {
      const LobbyBar& harmony = kBars[bar];
      const double at = (pass * 16 + bar) * 4.0;
      const Chord chord{harmony.root, harmony.kind, at, 4.0};
      voicing = voiceLead(chord, voicing, 57, 77);
      // The pedal goes down just after each chord and up just before the next, so the
      // arpeggio rings as one chord and never smears into the next.
      score.controls.push_back({at + 0.05, kPiano, 64, 127});
      score.controls.push_back({at + 3.92, kPiano, 64, 0});

      int low = chord.root + 12 * 3;
      if (low > 45) low -= 12;
      const auto tones = chordTones(chord.kind);
      const std::vector<int> leftHand{low, low + 7, low + 12 + tones[1]};
      const double dynamics = pass == 0 ? 0.0 : -6.0;  // the arpeggio steps back under the melody
      for (std::size_t i = 0; i < leftHand.size(); ++i) {
        score.note(at + 0.5 * static_cast<double>(i), 3.8 - 0.5 * static_cast<double>(i), kPiano, leftHand[i],
                   static_cast<int>(50 + dynamics) - static_cast<int>(i) * 3 + random.between(-3, 3));
      }
      // Up the voicing and back in eighths on the first pass; the second pass keeps only
      // the rise, leaving the top to the melody.
      std::vector<int> rise = voicing;
      if (pass == 0) rise.push_back(voicing[2] + 12);
      const std::size_t count = pass == 0 ? 5 : 3;
      for (std::size_t i = 0; i < count; ++i) {
        const int key = rise[std::min(i, rise.size() - 1)];
        score.note(at + 1.5 + 0.5 * static_cast<double>(i), 2.4 - 0.5 * static_cast<double>(i), kPiano, key,
                   static_cast<int>(44 + dynamics) + random.between(-4, 4));
      }

      const int strings = pass == 0 ? 38 : 48;
      for (std::size_t i = 0; i < 3; ++i) {
        score.note(at + 0.03, 3.94, kStrings,
                   nearestKey(chord.root + voicingTones(chord.kind)[i], 60 + 5 * static_cast<int>(i)), strings);
      }
      score.note(at, 3.9, kBass, low - 12 < 28 ? low : low - 12, 56 + random.between(-3, 3));

      if (pass == 1) {
        for (const Sung& sung : kMelody[static_cast<std::size_t>(bar)]) {
          score.note(at + sung.beat + (random.unit() - 0.5) * 0.02, sung.beats * 0.97, kPiano, sung.key,
                     66 + random.between(-4, 5));
        }
      }
    }
  }
  score.lengthBeats = kPasses * 16 * 4.0;
  return score;
}

}  // namespace razuzo::content
