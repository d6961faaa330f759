#pragma once
// The table's effects, synthesised: every sound is built from noise bursts and decaying
// partials, shaped like the physical thing (a card on felt, clay chips, a clock's tick),
// and each ends in silence so that a channel stops without a click.

#include <vector>

#include "platform/synth/sound_buffer.h"

namespace razuzo::content {

// Cards snapping onto the felt in a quick run: a seamless loop for as long as a deal runs.
platform::synth::SoundBuffer dealLoopSound();
// Chips landing on a pile: a few takes that differ in pitch and in how they settle.
std::vector<platform::synth::SoundBuffer> chipSounds(int takes);
platform::synth::SoundBuffer clickSound();
// A card turned over: the swish of its turn, then its face on the felt.
platform::synth::SoundBuffer flipSound();
// One tick of the last seconds of a countdown.
platform::synth::SoundBuffer tickSound();
// One card drawn, landing on its hand.
platform::synth::SoundBuffer cardLandSound();
// A seat standing: two soft knocks of a hand on the table's rail.
platform::synth::SoundBuffer standSound();
// Gold arriving: a run of coins falling onto a pile, rising as it fills.
platform::synth::SoundBuffer goldSound();

}  // namespace razuzo::content
