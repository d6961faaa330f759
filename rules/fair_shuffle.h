#pragma once
// A shuffle anyone can check. Before the bets the table shows the SHA-256 of the round's
// secret (the commitment); the deck is then shuffled by the usual Fisher-Yates, its draws
// taken from a ChaCha20 stream keyed by HMAC-SHA256(secret, "<player seed>/<round>"). Once the
// round is over the secret is shown and kept in the ledger, and anyone can rebuild the deck:
//   key    = HMAC-SHA256(key: the 32 secret bytes, message: player seed text, "/", round in decimal)
//   stream = ChaCha20(key, 8-byte nonce of zeros), read as little-endian 64-bit words
//   draw below n: a word w is refused while w < 2^64 mod n, else w mod n
//   deck   = the 52 cards in construction order, Fisher-Yates from the end (bounds 52 down to 2)

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/card.h"

namespace razuzo {

class FairShuffle {
 public:
  using Secret = std::array<std::uint8_t, 32>;
  // The commitment as the table shows it: its first twelve hex digits.
  static constexpr std::size_t SHORT_LENGTH = 12;

  // A fresh secret: from the system's random source, or, once fixSecrets was called, the
  // next of a repeatable series (a seeded run replays its decks).
  static Secret newSecret();
  static void fixSecrets(std::uint64_t seed);
  static void randomSecrets();

  // SHA-256 of the secret, in lower-case hex.
  static std::string commitment(const Secret& secret);
  static std::string shortText(std::string_view hex) { return std::string(hex.substr(0, SHORT_LENGTH)); }

  // The deck of a round, front first.
  static std::vector<Card> deck(const Secret& secret, std::string_view playerSeed, std::int64_t round);

  // A player seed for a first start: sixteen random hex digits (repeatable as the secrets are).
  static std::string newPlayerSeed();

  static std::string hex(const std::uint8_t* bytes, std::size_t size);
  static std::optional<Secret> secretFromHex(std::string_view hex);
};

}  // namespace razuzo
