// The music as written: notes, before any sound is made of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

#include "content/music_pieces.h"

namespace {

using platform::synth::Score;
using platform::synth::ScoreNote;
namespace content = razuzo::content;

// The notes of one channel from a beat for a number of beats, placed from that beat.
std::vector<std::tuple<double, int>> notesOf(const Score& score, int channel, double from, double beats) {
  std::vector<std::tuple<double, int>> notes;
  for (const ScoreNote& note : score.notes) {
    if (note.channel == channel && note.beat >= from && note.beat < from + beats)
      notes.emplace_back(note.beat - from, note.key);
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

TEST(TableMusic, theSoloOfOneChorusIsNotTheSoloOfTheNextAndRepeatsSkipTheOpening) {
  const Score score = content::composeTableMusic();
  constexpr double kChorus = 4 * 8 * 4.0;  // four sections of eight bars
  ASSERT_DOUBLE_EQ(score.lengthBeats, 3 * kChorus);
  constexpr int kPiano = 3;
  const auto second = notesOf(score, kPiano, kChorus, kChorus);
  const auto third = notesOf(score, kPiano, 2 * kChorus, kChorus);
  ASSERT_GT(second.size(), 50u);
  ASSERT_GT(third.size(), 50u);
  std::vector<std::tuple<double, int>> shared;
  std::set_intersection(second.begin(), second.end(), third.begin(), third.end(), std::back_inserter(shared));
  EXPECT_LT(shared.size(), second.size() / 4) << "the solo choruses play different lines";
  EXPECT_DOUBLE_EQ(content::kTableMusicOpeningBeats, kChorus / 4) << "the opening groove is one section";
}

TEST(Stings, areInTheTunesKeyAndTempoAndTheLossEndsDark) {
  using content::Sting;
  // F major with the blue notes the tune itself uses (A flat, D flat, E flat).
  const std::set<int> inKey{5, 7, 9, 10, 0, 2, 4, 8, 1, 3};
  for (Sting sting : {Sting::Win, Sting::Lose, Sting::Draw, Sting::Blackjack, Sting::Natural, Sting::Bust}) {
    const Score score = content::composeSting(sting);
    EXPECT_DOUBLE_EQ(score.bpm, 92.0);
    for (const ScoreNote& note : score.notes) EXPECT_TRUE(inKey.contains(note.key % 12)) << note.key;
  }
  // The loss's last chord: no major triad (a major third over its lowest note with a fifth).
  const Score lose = content::composeSting(Sting::Lose);
  double last = 0.0;
  for (const ScoreNote& note : lose.notes) last = std::max(last, note.beat);
  std::set<int> classes;
  int lowest = 127;
  for (const ScoreNote& note : lose.notes) {
    if (note.beat + note.beats > last) {
      classes.insert(note.key % 12);
      lowest = std::min(lowest, note.key);
    }
  }
  const int root = lowest % 12;
  EXPECT_FALSE(classes.contains((root + 4) % 12) && classes.contains((root + 7) % 12))
      << "the loss does not end bright";
}

}  // namespace
