// The stings of a round's end: a rising arpeggio for a win, a longer fanfare for a
// blackjack, a falling muted trumpet for a loss, two even notes for a draw.
#include "content/music_pieces.h"

namespace razuzo::content {

using namespace platform::synth;

Score composeSting(Sting sting) {
  // Short phrases on bright, bell-like instruments; each ends on a chord left to ring.
  Score score;
  score.bpm = 120.0;
  enum { kVibes = 0, kCelesta = 1, kBrass = 2, kPianoLow = 3, kMuted = 4 };
  score.channels = {{kVibes, 0, 11, 110, 60, 50},   {kCelesta, 0, 8, 100, 70, 50}, {kBrass, 0, 61, 82, 64, 45},
                    {kPianoLow, 0, 0, 100, 58, 40}, {kMuted, 0, 59, 96, 64, 40}};
  switch (sting) {
    case Sting::Win: {
      const int rise[] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i) {
        score.note(0.25 * i, 2.6 - 0.25 * i, kVibes, rise[i], 92 + 4 * i);
        score.note(0.25 * i, 0.5, kCelesta, rise[i] + 12, 70);
      }
      for (int key : {64, 67, 72, 76}) score.note(1.0, 1.8, kVibes, key, 70);
      score.lengthBeats = 3.0;
      break;
    }
    case Sting::Blackjack: {
      const int rise[] = {72, 76, 79, 84, 88, 91};
      for (int i = 0; i < 6; ++i) {
        score.note(0.1667 * i, 3.0 - 0.1667 * i, kCelesta, rise[i], 88 + 3 * i);
        score.note(0.1667 * i, 3.0 - 0.1667 * i, kVibes, rise[i] - 12, 84);
      }
      for (int key : {60, 64, 67, 72}) score.note(1.0, 2.4, kBrass, key, 86);
      score.note(1.0, 2.4, kPianoLow, 48, 80);
      score.note(1.0, 2.4, kVibes, 96, 70);
      score.lengthBeats = 4.0;
      break;
    }
    case Sting::Lose: {
      const int fall[] = {74, 73, 72};
      for (int i = 0; i < 3; ++i) score.note(0.5 * i, 0.45, kMuted, fall[i], 78);
      score.note(1.5, 1.6, kMuted, 71, 74);
      score.note(1.5, 2.0, kPianoLow, 43, 70);
      score.note(1.5, 2.0, kPianoLow, 50, 60);
      score.lengthBeats = 3.5;
      break;
    }
    case Sting::Draw: {
      score.note(0.0, 0.8, kVibes, 79, 86);
      score.note(0.5, 1.8, kVibes, 74, 80);
      score.note(0.5, 1.8, kVibes, 67, 70);
      score.lengthBeats = 2.5;
      break;
    }
  }
  return score;
}

}  // namespace razuzo::content
