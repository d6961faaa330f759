#pragma once
// The checkable shuffle of the round in play: its secret, the commitment the table shows
// before the bets, and the player's own seed, which the stored settings keep.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/deck_card.h"
#include "rules/fair_shuffle.h"

namespace platform {
class SettingsStore;
}

namespace razuzo {

class RoundShuffle {
 public:
  static constexpr const char* KEY_PLAYER_SEED = "key_player_seed";
  // The player seed, made on first use and kept.
  static std::string playerSeed(platform::SettingsStore& store);

  // A new round: a fresh secret, sealed by its commitment.
  void open(platform::SettingsStore& store, std::int64_t roundNumber);
  // The secret may be shown: the bets are down (or the round was left).
  void reveal() { revealed_ = true; }
  // Shuffles the round's deck by the secret and the seed, and keeps what it dealt.
  void deal(DeckCard& deck);
  // The deck the secret and the seed deal, once dealt from them; none before, or when the
  // game's draws come from elsewhere (a test's fixed cards).
  const std::optional<std::vector<Card>>& dealt() const { return dealt_; }

  bool isOpen() const { return open_; }
  bool revealed() const { return revealed_; }
  const FairShuffle::Secret& secret() const { return secret_; }
  const std::string& commitment() const { return commitment_; }
  const std::string& seed() const { return seed_; }
  std::int64_t round() const { return round_; }
  std::string secretText() const { return FairShuffle::hex(secret_.data(), secret_.size()); }

  // What the ledger keeps of it: {"commitment", "playerSeed", "round"} and, once revealed, "secret".
  nlohmann::ordered_json fields() const;

 private:
  FairShuffle::Secret secret_{};
  std::string commitment_;
  std::string seed_;
  std::int64_t round_ = 0;
  bool open_ = false;
  bool revealed_ = false;
  std::optional<std::vector<Card>> dealt_;
};

}  // namespace razuzo
