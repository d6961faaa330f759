// The stings of a round's end, in the table music's key (F) and at its tempo (92 beats a
// minute), so that they sound as part of it over whatever chord it is on: a rising
// arpeggio for a win, a longer fanfare for a blackjack, a falling muted trumpet onto the
// minor subdominant for a loss, two even notes for a draw; and two short cues of a hand, a
// sparkle for a blackjack dealt and a falling trombone for a bust.
#include "content/music_pieces.h"

namespace razuzo::content {

using namespace platform::synth;

Score composeSting(Sting sting) {
  // Short phrases on bright, bell-like instruments; each ends on a chord left to ring. The
  // chords are sixths and added ninths, which sit over any chord of the tune in F.
  Score score;
  score.bpm = 92.0;
  enum { kVibes = 0, kCelesta = 1, kBrass = 2, kPianoLow = 3, kMuted = 4, kTrombone = 5 };
  score.channels = {{kVibes, 0, 11, 110, 60, 50},   {kCelesta, 0, 8, 100, 70, 50}, {kBrass, 0, 61, 82, 64, 45},
                    {kPianoLow, 0, 0, 100, 58, 40}, {kMuted, 0, 59, 96, 64, 40},   {kTrombone, 0, 57, 90, 60, 35}};
  switch (sting) {
    case Sting::Win: {
      // F A C F in sixteenths, onto F6/9.
      const int rise[] = {65, 69, 72, 77};
      for (int i = 0; i < 4; ++i) {
        score.note(0.25 * i, 2.4 - 0.25 * i, kVibes, rise[i], 92 + 4 * i);
        score.note(0.25 * i, 0.5, kCelesta, rise[i] + 12, 70);
      }
      for (int key : {62, 65, 67, 69, 72}) score.note(1.0, 1.6, kVibes, key, 70);
      score.lengthBeats = 3.0;
      break;
    }
    case Sting::Blackjack: {
      // Two octaves of F major in sixteenth triplets, brass and low piano under F6/9.
      const int rise[] = {65, 69, 72, 77, 81, 84};
      for (int i = 0; i < 6; ++i) {
        score.note(0.1667 * i, 3.0 - 0.1667 * i, kCelesta, rise[i], 88 + 3 * i);
        score.note(0.1667 * i, 3.0 - 0.1667 * i, kVibes, rise[i] - 12, 84);
      }
      for (int key : {57, 62, 65, 67}) score.note(1.0, 2.4, kBrass, key, 88);
      score.note(1.0, 2.4, kPianoLow, 41, 82);
      score.note(1.0, 2.4, kPianoLow, 53, 70);
      score.note(1.0, 2.4, kVibes, 89, 70);
      score.lengthBeats = 4.0;
      break;
    }
    case Sting::Lose: {
      // C, B flat, A flat falling onto G over B flat minor six: the tune's own way of sighing.
      const int fall[] = {72, 70, 68};
      for (int i = 0; i < 3; ++i) score.note(0.5 * i, 0.45, kMuted, fall[i], 80);
      score.note(1.5, 1.6, kMuted, 67, 76);
      for (int key : {46, 53, 61}) score.note(1.5, 2.0, kPianoLow, key, key < 50 ? 72 : 58);
      score.lengthBeats = 3.5;
      break;
    }
    case Sting::Draw: {
      score.note(0.0, 0.8, kVibes, 72, 86);
      score.note(0.5, 1.8, kVibes, 69, 80);
      score.note(0.5, 1.8, kVibes, 65, 70);
      score.lengthBeats = 2.5;
      break;
    }
    case Sting::Natural: {
      // A quick sparkle up F A C F, high on the celesta over a vibes F.
      const int sparkle[] = {77, 81, 84, 89};
      for (int i = 0; i < 4; ++i) score.note(0.125 * i, 1.0, kCelesta, sparkle[i], 84 + 3 * i);
      score.note(0.0, 1.2, kVibes, 65, 74);
      score.note(0.0, 1.2, kVibes, 72, 66);
      score.lengthBeats = 1.5;
      break;
    }
    case Sting::Bust: {
      // Two low trombone notes falling a semitone onto the key's fifth, the second cut short.
      score.note(0.0, 0.45, kTrombone, 49, 92);
      score.note(0.5, 0.35, kTrombone, 48, 86);
      score.note(0.5, 0.5, kPianoLow, 36, 60);
      score.lengthBeats = 1.0;
      break;
    }
  }
  return score;
}

}  // namespace razuzo::content
