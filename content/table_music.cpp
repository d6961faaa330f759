// The table's lounge loop: a 32-bar AABA song in F at an easy swing, played three times.
//   chorus 1: A intro groove (two-feel bass, brushes), A melody on vibes, bridge, A
//   chorus 2: the piano's first solo chorus, the bridge over strings
//   chorus 3: a second solo chorus, a new line (the solo differs from pass to pass), then
//   the last A with the melody again
// A repeat goes back to the bar after the opening groove, which is heard once.
// The A section leans on the IV and the minor iv (Bbmaj7, Bbm6 Eb7); the bridge lifts to
// Db and comes home through the relative minor. The last bar is the turnaround into bar 1.
#include <algorithm>
#include <cmath>
#include <optional>

#include "content/music_pieces.h"

namespace razuzo::content {

using namespace platform::synth;

namespace {

using K = ChordKind;

// The piece runs 12 sections of 8 bars of 4 beats, 384 beats, which at this tempo is a little over
// four minutes.
constexpr double kBpm = 92.0;
// The drums add this straight onto a whole beat, while the pitched parts go through swing(); both
// must use the one value, or ride and melody off-beats drift apart.
constexpr double kSwing = 0.64;  // where a swung off-beat falls inside its beat
// The harmony and melody tables are indexed by bar without a check, so each needs this many rows.
constexpr int kBarsPerSection = 8;
constexpr int kSections = 12;

// Channel 9, counted from zero, is the one General MIDI keeps for percussion.
enum Channel { kRhodes = 0, kBass = 1, kVibes = 2, kPiano = 3, kStrings = 4, kDrums = 9 };

// Pitch classes.
constexpr int C = 0, Db = 1, D = 2, Eb = 3, E = 4, F = 5, G = 7, Ab = 8, A = 9, Bb = 10;

// ALast shares its first six bars with A and differs in the last two, where it closes on F instead
// of turning around.
enum class Section { A, ALast, Bridge };
// The role picks who plays over the harmony: Intro has neither tune nor solo, and Recap is the
// melody again, softer and with strings beneath.
enum class Role { Intro, Melody, Solo, SoloWithStrings, Recap };

struct SectionPlan {
  Section harmony;
  Role role;
};

// Chorus 1, 2 and 3.
constexpr SectionPlan kPlan[kSections] = {
    {Section::A, Role::Intro},
    {Section::ALast, Role::Melody},
    {Section::Bridge, Role::Melody},
    {Section::A, Role::Melody},
    {Section::A, Role::Solo},
    {Section::ALast, Role::Solo},
    {Section::Bridge, Role::SoloWithStrings},
    {Section::A, Role::Solo},
    {Section::A, Role::Solo},
    {Section::ALast, Role::Solo},
    {Section::Bridge, Role::SoloWithStrings},
    {Section::A, Role::Recap},
};

// Without a second chord the first holds four beats; with one, each gets two.
struct BarHarmony {
  int root1;
  K kind1;
  std::optional<std::pair<int, K>> second;  // a second chord on beat 3
};

// The tables are built on the first call and live until the program ends, so the references handed
// out stay valid.
const std::vector<BarHarmony>& harmonyOf(Section section) {
  static const std::vector<BarHarmony> a{
      {F, K::Major7, {}},
      {A, K::Minor7, {{D, K::Dominant7Flat9}}},
      {G, K::Minor7, {}},
      {C, K::Minor7, {{F, K::Dominant7}}},
      {Bb, K::Major7, {}},
      {Bb, K::Minor6, {{Eb, K::Dominant7}}},
      {A, K::Minor7, {{D, K::Dominant7Flat9}}},
      {G, K::Minor7, {{C, K::Dominant7}}},
  };
  // These copy bars out of the table above, which therefore has to be declared first.
  static const std::vector<BarHarmony> aLast{
      a[0], a[1], a[2], a[3], a[4], a[5], {G, K::Minor7, {{C, K::Dominant7}}}, {F, K::Six, {}},
  };
  static const std::vector<BarHarmony> bridge{
      {Eb, K::Minor7, {{Ab, K::Dominant7}}},
      {Db, K::Major7, {}},
      {E, K::HalfDiminished, {{A, K::Dominant7Flat9}}},
      {D, K::Minor7, {}},
      {G, K::Minor7, {}},
      {C, K::Dominant7, {}},
      {A, K::Minor7, {{D, K::Dominant7Flat9}}},
      {G, K::Minor7, {{C, K::Dominant7}}},
  };
  switch (section) {
    case Section::A: return a;
    case Section::ALast: return aLast;
    case Section::Bridge: return bridge;
  }
  return a;
}

struct Tune {
  double beat;
  double beats;
  int key;
};

// The melody, bar by bar (beats inside the bar, straight; swing is put on later).
const std::vector<std::vector<Tune>>& melodyOf(Section section) {
  // Row for row these lie over the chords of harmonyOf, so changing a bar here or there means
  // checking the other. A gap between entries is a rest: the first bar waits half a beat, then
  // plays A, C and E over F major seven.
  static const std::vector<std::vector<Tune>> a{
      {{0.5, 0.5, 69}, {1, 1, 72}, {2, 2, 76}},
      {{0, 1, 76}, {1, 0.5, 74}, {1.5, 0.5, 72}, {2, 1.5, 75}, {3.5, 0.5, 74}},
      {{0, 2, 74}, {2, 0.5, 70}, {2.5, 0.5, 74}, {3, 1, 77}},
      {{0, 1.5, 75}, {1.5, 0.5, 74}, {2, 1, 72}, {3, 1, 69}},
      {{0, 3, 74}, {3, 0.5, 72}, {3.5, 0.5, 74}},
      {{0, 1.5, 73}, {1.5, 0.5, 72}, {2, 1.5, 67}, {3.5, 0.5, 70}},
      {{0, 1, 72}, {1, 1, 76}, {2, 1, 78}, {3, 1, 75}},
      {{0, 1.5, 74}, {1.5, 0.5, 70}, {2, 1, 69}, {3, 1, 67}},
  };
  static const std::vector<std::vector<Tune>> aLast{
      a[0], a[1], a[2], a[3], a[4], a[5], {{0, 1, 70}, {1, 1, 74}, {2, 1, 76}, {3, 1, 79}}, {{0, 3, 77}},
  };
  static const std::vector<std::vector<Tune>> bridge{
      {{0.5, 0.5, 70}, {1, 0.5, 73}, {1.5, 0.5, 75}, {2, 1.5, 78}, {3.5, 0.5, 77}},
      {{0, 3, 77}, {3, 1, 75}},
      {{0, 1.5, 74}, {1.5, 0.5, 70}, {2, 1, 73}, {3, 1, 70}},
      {{0, 3, 69}, {3, 0.5, 72}, {3.5, 0.5, 74}},
      {{0, 1.5, 77}, {1.5, 0.5, 74}, {2, 2, 70}},
      {{0, 1, 76}, {1, 1, 79}, {2, 1.5, 82}, {3.5, 0.5, 81}},
      {{0, 1, 79}, {1, 1, 76}, {2, 1, 78}, {3, 1, 74}},
      {{0, 2, 77}, {2, 1.5, 76}},
  };
  switch (section) {
    case Section::A: return a;
    case Section::ALast: return aLast;
    case Section::Bridge: return bridge;
  }
  return a;
}

// The constructor lays down the whole chord sequence before a note is written, because the bass
// looks one chord ahead and the solo looks chords up by beat. compose() then appends to the score,
// and is meant to run once. The voicing, the bass position and the random sequence carry over from
// call to call, so the order of the parts shapes the result.
class Composer {
 public:
  Score score;

  Composer() {
    score.bpm = kBpm;
    score.channels = {
        {kRhodes, 0, 4, 90, 48, 52}, {kBass, 0, 32, 84, 64, 18},    {kVibes, 0, 11, 88, 82, 62},
        {kPiano, 0, 0, 127, 74, 48}, {kStrings, 0, 49, 80, 64, 78}, {kDrums, 128, 40, 110, 64, 34},
    };
    for (int section = 0; section < kSections; ++section) {
      for (int bar = 0; bar < kBarsPerSection; ++bar) addChords(section, bar);
    }
    // The last bar splits into two chords at beats 380 and 382, so the length comes to 384.
    score.lengthBeats = chords_.back().beat + chords_.back().beats;
  }

  // Comping, bass and strings follow the chords; melody, solo and drums follow the sections. Notes
  // are therefore not appended in time order: the drums of bar 1 come after the bass of the last
  // bar.
  void compose() {
    for (std::size_t i = 0; i < chords_.size(); ++i) {
      const Chord& chord = chords_[i];
      // The closing C7 thus walks to F, the root that opens both the first section and the second.
      const Chord& next = chords_[(i + 1) % chords_.size()];  // the last leads into the first
      const Role role = roleAt(chord.beat);
      comp(chord, role);
      bass(chord, next, role);
      if (role == Role::SoloWithStrings || role == Role::Recap) strings(chord, role);
    }
    for (int section = 0; section < kSections; ++section) {
      const Role role = kPlan[section].role;
      if (role == Role::Melody || role == Role::Recap) melody(section);
      if (role == Role::Solo || role == Role::SoloWithStrings) solo(section);
      for (int bar = 0; bar < kBarsPerSection; ++bar) drums(section, bar);
    }
  }

 private:
  // Kept in rising beat order without gaps, which chordAt and the look-ahead in compose() rely on.
  std::vector<Chord> chords_;
  // The previous electric piano voicing, empty before the first chord; voiceLead takes it along
  // with the new chord.
  std::vector<int> voicing_;
  // Where the bass line last stood; 41 is an F, the root of the opening chord.
  int bassKey_ = 41;
  // The seed is fixed and the parts share one sequence, so adding, dropping or moving a draw
  // changes what follows it throughout the piece.
  ScoreRandom random_{0x7ab1e5u};

  static double barBeat(int section, int bar) { return (section * kBarsPerSection + bar) * 4.0; }
  // A section is 32 beats, so beat 40 falls in section 1. The clamp keeps a beat at the very end,
  // 384, from indexing past the plan.
  static Role roleAt(double beat) {
    const int section = std::clamp(static_cast<int>(beat / (4.0 * kBarsPerSection)), 0, kSections - 1);
    return kPlan[section].role;
  }
  const Chord& chordAt(double beat) const {
    for (const Chord& chord : chords_) {
      // The small margin gives a beat that rounding left just short of a boundary to the chord
      // starting there.
      if (beat < chord.beat + chord.beats - 1e-9) return chord;
    }
    return chords_.back();
  }
  // A player's timing and touch: a few milliseconds either way.
  double loose(double amount) { return (random_.unit() - 0.5) * 2.0 * amount; }

  // Has to be called in playing order, since it appends.
  void addChords(int section, int bar) {
    const BarHarmony& harmony = harmonyOf(kPlan[section].harmony)[static_cast<std::size_t>(bar)];
    const double at = barBeat(section, bar);
    if (harmony.second) {
      chords_.push_back({harmony.root1, harmony.kind1, at, 2.0});
      chords_.push_back({harmony.second->first, harmony.second->second, at + 2.0, 2.0});
    } else {
      chords_.push_back({harmony.root1, harmony.kind1, at, 4.0});
    }
  }

  void comp(const Chord& chord, Role role) {
    voicing_ = voiceLead(chord, voicing_, 52, 76);
    struct Hit {
      double beat;
      double beats;
    };
    // Hits are counted from the chord's start, and each pattern ends before its chord does: at
    // most 3.7 beats of four here, 1.9 of two below.
    static const std::vector<std::vector<Hit>> whole{
        {{0, 1.5}}, {{0, 0.7}, {1.5, 1.6}}, {{1, 0.8}, {2.5, 1.2}}, {{0, 3.6}}, {{0.5, 0.9}, {2, 1.6}}, {{1.5, 2.2}},
    };
    static const std::vector<std::vector<Hit>> half{{{0, 1.5}}, {{0.5, 1.2}}, {{0, 0.7}, {1.5, 0.4}}};
    std::vector<Hit> hits;
    if (role == Role::Intro) {
      hits = {{0, chord.beats - 0.2}};
    } else if (chord.beats >= 4.0) {
      hits = whole[static_cast<std::size_t>(random_.below(static_cast<int>(whole.size())))];
    } else {
      hits = half[static_cast<std::size_t>(random_.below(static_cast<int>(half.size())))];
    }
    // Under a solo the comping steps back.
    const int base = role == Role::Intro ? 48 : role == Role::Solo || role == Role::SoloWithStrings ? 50 : 58;
    for (const Hit& hit : hits) {
      // The looseness moves the attack but not the release, so a late hit is a shorter one. 0.015
      // of a beat is about 10 milliseconds at this tempo.
      const double start = chord.beat + swing(hit.beat, kSwing) + loose(0.015);
      const double end = chord.beat + swing(hit.beat + hit.beats, kSwing);
      const int velocity = base + random_.between(-5, 6);
      // The voices enter lowest index first, 0.004 of a beat apart, like a hand rolling slightly;
      // the last gets four more velocity to stand out.
      for (std::size_t i = 0; i < voicing_.size(); ++i) {
        score.note(start + 0.004 * static_cast<double>(i), end - start, kRhodes, voicing_[i],
                   velocity + (i + 1 == voicing_.size() ? 4 : 0));
      }
    }
  }

  // Whole octaves keep the pitch class while bringing the key into 28 to 50. That span is wider
  // than an octave, so the second loop cannot undo the first: 25 becomes 37, and 52 becomes 40.
  // The pitch class may exceed 11, as when a fifth is added to A, giving 16.
  int placeBass(int pitchClass, int near) const {
    int key = nearestKey(pitchClass, near);
    while (key < 28) key += 12;
    while (key > 50) key -= 12;
    return key;
  }

  // Outside the intro this walks in quarter notes: root, two chord tones and an approach note for
  // a four-beat chord, root and approach for a two-beat one. From F at 41 to A at 45, for example,
  // it can play 41, 45, 48, then 46 or 44 a half step from the goal, or the E at 40.
  void bass(const Chord& chord, const Chord& next, Role role) {
    const int root = placeBass(chord.root, bassKey_);
    const int nextRoot = placeBass(next.root, root);
    std::vector<std::pair<double, int>> line;  // beat inside the chord, key
    if (role == Role::Intro) {
      line.push_back({0.0, root});
      // The two-feel: root on beat 1, fifth on beat 3. A two-beat chord has room for its root
      // alone.
      if (chord.beats >= 4.0) line.push_back({2.0, placeBass(chord.root + 7, root + 5)});
    } else {
      const auto tones = chordTones(chord.kind);
      line.push_back({0.0, root});
      // A low root, under 34, goes up wherever the next one lies, to stay clear of the bottom of
      // the range.
      if (chord.beats >= 4.0) {
        // Up or down through the chord towards the next root.
        const bool up = nextRoot >= root || root < 34;
        const int second = placeBass(chord.root + (up ? tones[1] : tones[3]), root + (up ? 3 : -2));
        const int third = placeBass(chord.root + tones[2], (second + nextRoot) / 2);
        line.push_back({1.0, second});
        line.push_back({2.0, third});
      }
      // The last beat leans into the next chord: a half step away, or its fifth.
      const int pick = random_.below(3);
      int approach = pick == 0 ? nextRoot + 1 : pick == 1 ? nextRoot - 1 : placeBass(next.root + 7, nextRoot);
      // Avoids striking the same key twice running by crossing to the other side of the goal: with
      // 45 next and 46 just played, an approach of 46 becomes 44.
      if (approach == line.back().second) approach = nextRoot + (approach > nextRoot ? -1 : 1);
      line.push_back({chord.beats - 1.0, std::clamp(approach, 28, 50)});
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A note lasts towards the next one, or the chord's end, less a small gap: a walking quarter
      // sounds 0.88 of a beat.
      const double until = i + 1 < line.size() ? line[i + 1].first : chord.beats;
      const double length = (until - line[i].first) * (role == Role::Intro ? 0.95 : 0.88);
      const int velocity = (line[i].first == 0.0 ? 92 : 84) + random_.between(-5, 4);
      score.note(chord.beat + line[i].first + loose(0.01), length, kBass, line[i].second, velocity);
    }
    // The next root is sought near this approach note, which keeps the line from leaping between
    // chords.
    bassKey_ = line.back().second;
  }

  // Three voices around 62, 67 and 72, starting just after the chord and stopping 0.03 of a beat
  // before it ends so that neighbours do not overlap. It draws no random numbers, so changing it
  // leaves the other parts as they were.
  void strings(const Chord& chord, Role role) {
    const auto tones = voicingTones(chord.kind);
    const int velocity = role == Role::Recap ? 40 : 50;
    for (std::size_t i = 0; i < 3; ++i) {
      const int key = nearestKey(chord.root + tones[i], 62 + static_cast<int>(i) * 5);
      score.note(chord.beat + 0.02, chord.beats - 0.05, kStrings, key, velocity);
    }
  }

  void melody(int section) {
    const auto& tune = melodyOf(kPlan[section].harmony);
    const int velocity = kPlan[section].role == Role::Recap ? 74 : 80;
    for (int bar = 0; bar < kBarsPerSection; ++bar) {
      const double at = barBeat(section, bar);
      for (const Tune& note : tune[static_cast<std::size_t>(bar)]) {
        // Both ends are swung, so a written eighth from 0.5 to 1 starts at 0.64 and lasts 0.36 of
        // a beat before the slight shortening below.
        const double start = at + swing(note.beat, kSwing);
        const double end = at + swing(note.beat + note.beats, kSwing);
        const int accent = std::fmod(note.beat, 1.0) != 0.0 ? 5 : 0;  // swung off-beats lead
        score.note(start + loose(0.01), (end - start) * 0.95, kVibes, note.key,
                   velocity + accent + random_.between(-5, 5));
      }
    }
  }

  // A line made up on the spot: phrases of swung eighths through each chord's scale,
  // landing on chord tones on the beats and ending on a held note.
  void solo(int section) {
    // Each section starts afresh from this key; within it, key and direction run on from phrase to
    // phrase.
    int key = 72;
    int direction = 1;
    for (int bar = 0; bar < kBarsPerSection; bar += 2) {
      // Phrases fill two-bar slots, and about one slot in eight is left silent.
      if (!random_.chance(0.88)) continue;
      const double from = barBeat(section, bar) + 0.5 * random_.between(0, 3);
      const int eighths = random_.between(5, 11);
      for (int i = 0; i < eighths; ++i) {
        const double beat = from + 0.5 * i;
        // Looked up per note, so the scale changes in mid-phrase when the chord does.
        const Chord& chord = chordAt(beat);
        std::vector<int> keys;
        for (int candidate = 62; candidate <= 88; ++candidate) {
          const int interval = ((candidate - chord.root) % 12 + 12) % 12;
          const auto scale = scaleTones(chord.kind);
          if (std::find(scale.begin(), scale.end(), interval) != scale.end()) keys.push_back(candidate);
        }
        // The previous key may not be in the new chord's scale, so the line resumes from the
        // closest one that is; on a tie, the lower.
        auto nearest = std::min_element(keys.begin(), keys.end(),
                                        [key](int x, int y) { return std::abs(x - key) < std::abs(y - key); });
        auto index = static_cast<int>(nearest - keys.begin());
        if (random_.chance(0.25)) direction = -direction;
        index += direction * (random_.chance(0.3) ? 2 : 1);
        // At either end of the range the line turns back, and the clamp then catches a double step
        // that overshot.
        if (index <= 0 || index >= static_cast<int>(keys.size()) - 1) direction = -direction;
        index = std::clamp(index, 0, static_cast<int>(keys.size()) - 1);
        key = keys[static_cast<std::size_t>(index)];
        const bool onBeat = std::fmod(beat, 1.0) == 0.0;
        const bool last = i + 1 == eighths;
        // Looks at most two semitones further in the direction of travel: over F major seven, a D
        // at 74 moving down becomes the C at 72, and moving up the E at 76. If neither key fits,
        // the note stays.
        if ((onBeat || last) && !isChordTone(chord, key)) {
          for (int step = 1; step < 3; ++step) {
            if (isChordTone(chord, key + direction * step)) {
              key += direction * step;
              break;
            }
          }
        }
        const double start = swing(beat, kSwing);
        // The closing note is held 1.2 beats; the others stop just before the next eighth.
        const double end = last ? start + 1.2 : swing(beat + 0.5, kSwing) - 0.03;
        const int velocity = 72 + (onBeat ? 0 : 8) + random_.between(-5, 5);
        score.note(start + loose(0.012), end - start, kPiano, key, velocity);
      }
    }
  }

  void hit(double beat, int key, int velocity, double beats = 0.5) {
    score.note(beat + loose(0.008), beats, kDrums, key, std::clamp(velocity + random_.between(-4, 4), 1, 127));
  }

  void drums(int section, int bar) {
    constexpr int kKick = 36, kTap = 38, kSwirl = 40, kPedalHat = 44, kCrash = 49, kRide = 51;
    const double at = barBeat(section, bar);
    const Role role = kPlan[section].role;
    const bool lastOfPhrase = bar == kBarsPerSection - 1;
    hit(at + 1, kPedalHat, 34);
    hit(at + 3, kPedalHat, 34);
    if (role == Role::Intro) {
      hit(at, kSwirl, 44, 3.8);
      hit(at + 1, kTap, 52);
      hit(at + 3, kTap, 54);
    } else {
      const int lift = role == Role::Solo || role == Role::SoloWithStrings ? 2 : 0;
      // With the two swung strokes below this makes the usual ride pattern, beats 2 and 4 leaning
      // harder.
      for (double beat : {0.0, 1.0, 2.0, 3.0}) hit(at + beat, kRide, (beat == 1.0 || beat == 3.0 ? 72 : 60) + lift);
      hit(at + 1 + kSwing, kRide, 48 + lift);
      hit(at + 3 + kSwing, kRide, 48 + lift);
      if (bar % 2 == 0) hit(at, kSwirl, 38, 3.8);
      hit(at + 1, kTap, 46);
      hit(at + 3, kTap, 48);
      // Faint taps on the swung off-beats of 1, 2 and 3, each with a 30 percent chance, so that
      // bars differ.
      for (double beat : {0.0, 1.0, 2.0}) {
        if (random_.chance(0.3)) hit(at + beat + kSwing, kTap, 32);
      }
    }
    // This comes out at sections 2, 4, 6, 8 and 10; the very first bar opens without it.
    if (bar == 0 && section > 0 && (kPlan[section].harmony == Section::Bridge || section % 4 == 0)) {
      hit(at, kCrash, 38, 3.0);  // a new chorus or the bridge opens with a soft cymbal
    }
    if (bar % 4 == 0) hit(at, kKick, 34);
    if (random_.chance(0.25)) hit(at + 2 + kSwing, kKick, 26);
    if (lastOfPhrase) {
      // A little brush fill into the next phrase: a triplet on the last beat.
      hit(at + 3.0, kTap, 46);
      // Thirds of a beat are written straight, not swung, and grow louder towards the next
      // downbeat.
      hit(at + 3.0 + 1.0 / 3.0, kTap, 52);
      hit(at + 3.0 + 2.0 / 3.0, kTap, 58);
    }
  }
};

}  // namespace

// The score is moved out, leaving the composer spent; it goes no further than this call.
Score composeTableMusic() {
  Composer composer;
  composer.compose();
  return std::move(composer.score);
}

}  // namespace razuzo::content
