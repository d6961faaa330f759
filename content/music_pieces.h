#pragma once
// The game's music, composed here as notes: the table's lounge loop, the lobby's calmer
// one, and the short stings of a round's end.

#include "platform/synth/music_score.h"

namespace razuzo::content {

// Three choruses of a 32-bar song in F for electric piano, upright bass, brushes and vibes,
// the second and third with piano solos that differ and strings in the bridges; it ends on the turnaround that
// leads back into its first bar.
platform::synth::Score composeTableMusic();
// A slow piano ballad over soft strings, straight eighths, a melody on the second pass.
platform::synth::Score composeLobbyMusic();

// The table piece opens with a sparse chorus section heard once; its repeats go back to the
// bar after it. Both pieces in four.
inline constexpr double kTableMusicOpeningBeats = 32.0;
inline constexpr double kBeatsPerBar = 4.0;

enum class Sting { Win, Lose, Draw, Blackjack, Natural, Bust };
platform::synth::Score composeSting(Sting sting);

}  // namespace razuzo::content
