#include "round/round_shuffle.h"

#include "platform/settings_store.h"
#include "rules/collection_util.h"

namespace razuzo {

std::string RoundShuffle::playerSeed(platform::SettingsStore& store) {
  // Read for every round, changed only through this store (the settings panel's new seed).
  std::string seed = store.getStringKept(KEY_PLAYER_SEED, "");
  if (seed.empty()) {
    seed = FairShuffle::newPlayerSeed();
    store.setString(KEY_PLAYER_SEED, seed);
  }
  return seed;
}

void RoundShuffle::open(platform::SettingsStore& store, std::int64_t roundNumber) {
  secret_ = FairShuffle::newSecret();
  commitment_ = FairShuffle::commitment(secret_);
  seed_ = playerSeed(store);
  round_ = roundNumber;
  open_ = true;
  revealed_ = false;
  dealt_.reset();
}

void RoundShuffle::deal(DeckCard& deck) {
  deck.shuffle(secret_, seed_, round_);
  // A draw source set by a test stands in for the shuffle.
  if (CollectionUtil::hasDrawSource()) {
    dealt_.reset();
  } else {
    dealt_ = deck.cards();
  }
}

nlohmann::ordered_json RoundShuffle::fields() const {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (!open_) return out;
  out["commitment"] = commitment_;
  out["playerSeed"] = seed_;
  out["round"] = round_;
  if (revealed_) out["secret"] = secretText();
  return out;
}

}  // namespace razuzo
