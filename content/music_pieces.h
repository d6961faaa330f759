#pragma once
// The game's music, composed here as notes: the table's lounge loop, the lobby's calmer
// one, and the short stings of a round's end.

#include "platform/synth/music_score.h"

namespace razuzo::content {

// Two choruses of a 32-bar song in F for electric piano, upright bass, brushes and vibes,
// the second with a piano solo and strings in the bridge; it ends on the turnaround that
// leads back into its first bar.
platform::synth::Score composeTableMusic();
// A slow piano ballad over soft strings, straight eighths, a melody on the second pass.
platform::synth::Score composeLobbyMusic();

enum class Sting { Win, Lose, Draw, Blackjack };
platform::synth::Score composeSting(Sting sting);

}  // namespace razuzo::content
