#pragma once
// Every sound of the game, by id: its name, how long one play of it lasts, and how it is
// made (the recipes the sound bank follows).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/sprite.h"
#include "platform/synth/sound_bank.h"

namespace razuzo::content {

enum class Sound : std::uint8_t {
  MusicTable,
  MusicLobby,
  Deal,  // a seamless loop for as long as a deal runs
  Chip,  // in takes that differ
  Click,
  Flip,
  Tick,
  Win,
  Lose,
  Draw,
  Blackjack,
  Card,     // a card drawn after the deal, landing
  Stand,    // a seat standing
  Gold,     // free gold arriving
  Natural,  // a blackjack dealt
  Bust,     // a hand gone bust
};

struct SoundEntry {
  Sound id;
  std::string_view name;
  float seconds;  // one play, or once round the loop
};

// In the order of Sound. The loops last as composed: the table's three choruses at 92 beats a
// minute, the lobby's two passes at 66.
inline constexpr std::array kSoundCatalogue{
    SoundEntry{Sound::MusicTable, "music/background", 250.43f},
    SoundEntry{Sound::MusicLobby, "music/lobby", 116.36f},
    SoundEntry{Sound::Deal, "sound/deal", 0.6f},
    SoundEntry{Sound::Chip, "sound/chip", 0.3f},
    SoundEntry{Sound::Click, "sound/click", 0.05f},
    SoundEntry{Sound::Flip, "sound/flip", 0.16f},
    SoundEntry{Sound::Tick, "sound/tick", 0.09f},
    SoundEntry{Sound::Win, "sound/win", 2.5f},
    SoundEntry{Sound::Lose, "sound/lose", 2.5f},
    SoundEntry{Sound::Draw, "sound/draw", 2.0f},
    SoundEntry{Sound::Blackjack, "sound/blackjack", 3.0f},
    SoundEntry{Sound::Card, "sound/card", 0.12f},
    SoundEntry{Sound::Stand, "sound/stand", 0.2f},
    SoundEntry{Sound::Gold, "sound/gold", 1.1f},
    SoundEntry{Sound::Natural, "sound/natural", 1.2f},
    SoundEntry{Sound::Bust, "sound/bust", 0.9f},
};

consteval bool soundCatalogueIsInOrder() {
  for (std::size_t i = 0; i < kSoundCatalogue.size(); ++i) {
    if (static_cast<std::size_t>(kSoundCatalogue[i].id) != i) return false;
  }
  return static_cast<std::size_t>(Sound::Bust) + 1 == kSoundCatalogue.size();
}
static_assert(soundCatalogueIsInOrder(), "every Sound has its entry, in the enum's order");

constexpr const SoundEntry& soundEntry(Sound sound) { return kSoundCatalogue[static_cast<std::size_t>(sound)]; }
platform::AudioClip clip(Sound sound);

// How each sound of the catalogue is made, in the catalogue's order.
std::vector<platform::synth::SoundRecipe> soundRecipes();

}  // namespace razuzo::content
