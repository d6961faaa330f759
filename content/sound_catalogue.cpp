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
// The music dips under a result (about 8 dB) and less under the deal and a hand's cue (4),
// so that they are heard over it without being loud.
constexpr float kResultDuckDb = -8.0f;
constexpr float kCueDuckDb = -4.0f;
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

SoundRecipe ducking(SoundRecipe recipe, float duckDb) {
  recipe.duckDb = duckDb;
  return recipe;
}

SoundRecipe one(Sound sound, SoundBuffer (*make)()) {
  return synthesised(sound, [make] { return std::vector<SoundBuffer>{make()}; });
}

SoundRecipe music(Sound sound, platform::synth::Score (*compose)(), int order, double gainDb, int parts,
                  double loopStartBeats = 0.0) {
  SoundRecipe recipe;
  recipe.name = std::string(soundEntry(sound).name);
  recipe.kind = SoundRecipe::Kind::Music;
  recipe.makingOrder = order;
  recipe.compose = compose;
  recipe.tailSeconds = kMusicTailSeconds;
  recipe.music.gainDb = gainDb;
  recipe.parts = parts;
  recipe.loopStartBeats = loopStartBeats;
  recipe.barBeats = kBeatsPerBar;
  return recipe;
}

// Each sting's loudness as made (RMS over the sting, dBFS) and its ceiling: a win 6 to 10 LU
// over the music, a blackjack about 2 LU above a win, a loss about 3 under it.
SoundRecipe sting(Sound sound, Sting which, double rmsDb, double ceilingDb, float duckDb) {
  SoundRecipe recipe;
  recipe.name = std::string(soundEntry(sound).name);
  recipe.kind = SoundRecipe::Kind::Sting;
  recipe.makingOrder = kStings;
  recipe.compose = [which] { return composeSting(which); };
  recipe.tailSeconds = kStingTailSeconds;
  recipe.stingRmsDb = rmsDb;
  recipe.stingCeilingDb = ceilingDb;
  recipe.duckDb = duckDb;
  return recipe;
}

}  // namespace

platform::AudioClip clip(Sound sound) {
  const SoundEntry& entry = soundEntry(sound);
  return {std::string(entry.name), entry.seconds};
}

std::vector<SoundRecipe> soundRecipes() {
  return {
      music(Sound::MusicTable, composeTableMusic, kTableMusic, kTableMusicGainDb, kTableMusicParts,
            kTableMusicOpeningBeats),
      music(Sound::MusicLobby, composeLobbyMusic, kLobbyMusic, kLobbyMusicGainDb, kLobbyMusicParts),
      ducking(synthesised(
                  Sound::Deal, [] { return std::vector<SoundBuffer>{dealLoopSound()}; }, true),
              kCueDuckDb),
      synthesised(Sound::Chip, [] { return chipSounds(kChipTakes); }),
      one(Sound::Click, clickSound),
      one(Sound::Flip, flipSound),
      one(Sound::Tick, tickSound),
      sting(Sound::Win, Sting::Win, -17.3, -2.5, kResultDuckDb),
      sting(Sound::Lose, Sting::Lose, -21.1, -3.0, kResultDuckDb),
      sting(Sound::Draw, Sting::Draw, -19.0, -3.0, kResultDuckDb),
      sting(Sound::Blackjack, Sting::Blackjack, -12.6, -2.1, kResultDuckDb),
      one(Sound::Card, cardLandSound),
      one(Sound::Stand, standSound),
      one(Sound::Gold, goldSound),
      sting(Sound::Natural, Sting::Natural, -19.0, -3.0, kCueDuckDb),
      sting(Sound::Bust, Sting::Bust, -20.0, -3.0, kCueDuckDb),
  };
}

}  // namespace razuzo::content
