#include "content/sound_catalogue.h"

#include <string>

#include "content/music_pieces.h"
#include "content/sound_effects.h"

namespace razuzo::content {

using platform::synth::SoundBuffer;
using platform::synth::SoundRecipe;

namespace {

// Loudness of the music as made: the synth's output raised to about -16.5 dBFS RMS at the
// table and -18.5 in the lobby (the table's source plays it lower still, under the effects).
// Its attacks are held under the ceiling, which leaves the mix room for a sting and a pile
// of chips on top without clipping.
constexpr double kTableMusicGainDb = 11.3;
constexpr double kLobbyMusicGainDb = 21.3;
constexpr double kStingPeakDb = -5.0;
// Parts of a piece rendered at once, each on its own thread with a synth of its own.
constexpr int kTableMusicParts = 4;
constexpr int kLobbyMusicParts = 2;
// The last notes and the reverb ring this long: past a sting's end, and from a loop's end
// into its start.
constexpr double kMusicTailSeconds = 4.0;
constexpr double kStingTailSeconds = 1.5;
constexpr int kChipTakes = 4;

// The effects come first, then the lobby's music (the game opens in the lobby), then the
// table's, then the stings, which are not heard before a round has been played.
enum MakingOrder { kEffects, kLobbyMusic, kTableMusic, kStings };

SoundRecipe synthesised(Sound sound, std::function<std::vector<SoundBuffer>()> make, bool loops = false) {
  SoundRecipe recipe;
  recipe.name = std::string(soundEntry(sound).name);
  recipe.makingOrder = kEffects;
  recipe.synthesise = std::move(make);
  recipe.loops = loops;
  return recipe;
}

SoundRecipe one(Sound sound, SoundBuffer (*make)()) {
  return synthesised(sound, [make] { return std::vector<SoundBuffer>{make()}; });
}

SoundRecipe music(Sound sound, platform::synth::Score (*compose)(), int order, double gainDb, int parts) {
  SoundRecipe recipe;
  recipe.name = std::string(soundEntry(sound).name);
  recipe.kind = SoundRecipe::Kind::Music;
  recipe.makingOrder = order;
  recipe.compose = compose;
  recipe.tailSeconds = kMusicTailSeconds;
  recipe.music.gainDb = gainDb;
  recipe.parts = parts;
  return recipe;
}

SoundRecipe sting(Sound sound, Sting which) {
  SoundRecipe recipe;
  recipe.name = std::string(soundEntry(sound).name);
  recipe.kind = SoundRecipe::Kind::Sting;
  recipe.makingOrder = kStings;
  recipe.compose = [which] { return composeSting(which); };
  recipe.tailSeconds = kStingTailSeconds;
  recipe.stingPeakDb = kStingPeakDb;
  return recipe;
}

}  // namespace

platform::AudioClip clip(Sound sound) {
  const SoundEntry& entry = soundEntry(sound);
  return {std::string(entry.name), entry.seconds};
}

std::vector<SoundRecipe> soundRecipes() {
  return {
      music(Sound::MusicTable, composeTableMusic, kTableMusic, kTableMusicGainDb, kTableMusicParts),
      music(Sound::MusicLobby, composeLobbyMusic, kLobbyMusic, kLobbyMusicGainDb, kLobbyMusicParts),
      synthesised(Sound::Deal, [] { return std::vector<SoundBuffer>{dealLoopSound()}; }, true),
      synthesised(Sound::Chip, [] { return chipSounds(kChipTakes); }),
      one(Sound::Click, clickSound),
      one(Sound::Flip, flipSound),
      one(Sound::Tick, tickSound),
      sting(Sound::Win, Sting::Win),
      sting(Sound::Lose, Sting::Lose),
      sting(Sound::Draw, Sting::Draw),
      sting(Sound::Blackjack, Sting::Blackjack),
  };
}

}  // namespace razuzo::content
