/*
 * Makes the round secrets, their commitments and the decks that follow from them. deck turns
 * secret, player seed and round into a key by HMAC, and KeyedStream expands the key into the words
 * that drive the Fisher-Yates draws, so equal inputs give an equal deck. Secrets and new player
 * seeds come from the system's random source, or from one shared seeded series once fixSecrets has
 * switched it on.
 */
#include "rules/fair_shuffle.h"

#include <sodium.h>

#include <cstring>
#include <random>
#include <stdexcept>

#include "rules/collection_util.h"
#include "rules/deck_card.h"

namespace razuzo {

namespace {

// The result is kept, so after a failed start every later call throws too.
void ensureSodium() {
  // Safe to call again; it fails only when the system's random source cannot be opened.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

struct FixedSeries {
  bool on = false;
  std::mt19937_64 words;
};

FixedSeries& fixedSeries() {
  static FixedSeries series;
  return series;
}

// The keyed ChaCha20 stream, read a 64-bit word at a time.
class KeyedStream {
 public:
  explicit KeyedStream(const std::array<std::uint8_t, crypto_auth_hmacsha256_BYTES>& key) : key_(key) {}

  std::uint64_t operator()() {
    if (used_ == buffer_.size()) refill();
    std::uint64_t word = 0;
    // Runs from the last byte to the first so that the first byte ends up lowest: bytes 1, 2 and
    // six zeros read as 513.
    for (int i = 7; i >= 0; --i) word = (word << 8) | buffer_[used_ + static_cast<std::size_t>(i)];
    used_ += 8;
    return word;
  }

 private:
  void refill() {
    // Each refill is the stream's next 64-byte blocks, as one long stream would run.
    buffer_.fill(0);
    const std::array<std::uint8_t, crypto_stream_chacha20_NONCEBYTES> nonce{};
    // XOR over the zeroed buffer leaves the bare stream. block_ is the starting block; each refill
    // uses 8 blocks of 64 bytes, so the next starts 8 further on.
    crypto_stream_chacha20_xor_ic(buffer_.data(), buffer_.data(), buffer_.size(), nonce.data(), block_, key_.data());
    block_ += buffer_.size() / 64;
    used_ = 0;
  }

  std::array<std::uint8_t, crypto_auth_hmacsha256_BYTES> key_;
  std::array<std::uint8_t, 512> buffer_{};
  // Starts as fully used, so the first read refills.
  std::size_t used_ = buffer_.size();
  std::uint64_t block_ = 0;
};

}  // namespace

// Starts the series anew. A secret takes four words and a player seed one, so a replay must ask
// for them in the same order.
void FairShuffle::fixSecrets(std::uint64_t seed) {
  fixedSeries().on = true;
  fixedSeries().words.seed(seed ^ 0x5EC2E75EEDull);
}

void FairShuffle::randomSecrets() { fixedSeries().on = false; }

FairShuffle::Secret FairShuffle::newSecret() {
  Secret secret{};
  FixedSeries& series = fixedSeries();
  if (series.on) {
    for (std::size_t i = 0; i < secret.size(); i += 8) {
      std::uint64_t word = series.words();
      for (std::size_t b = 0; b < 8; ++b, word >>= 8) secret[i + b] = static_cast<std::uint8_t>(word);
    }
    return secret;
  }
  ensureSodium();
  randombytes_buf(secret.data(), secret.size());
  return secret;
}

std::string FairShuffle::commitment(const Secret& secret) {
  ensureSodium();
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), secret.data(), secret.size());
  return hex(digest.data(), digest.size());
}

std::vector<Card> FairShuffle::deck(const Secret& secret, std::string_view playerSeed, std::int64_t round) {
  ensureSodium();
  const std::string message = std::string(playerSeed) + "/" + std::to_string(round);
  std::array<std::uint8_t, crypto_auth_hmacsha256_BYTES> key{};
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, secret.data(), secret.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()), message.size());
  crypto_auth_hmacsha256_final(&state, key.data());
  KeyedStream stream(key);
  // The starting order is part of the recipe: changing how DeckCard builds its deck would change
  // every rebuilt round.
  std::vector<Card> cards = DeckCard().cards();
  CollectionUtil::Shuffle(cards, [&stream](int n) { return CollectionUtil::drawBelow(stream, n); });
  sodium_memzero(key.data(), key.size());
  return cards;
}

std::string FairShuffle::newPlayerSeed() {
  std::array<std::uint8_t, 8> bytes{};
  if (FixedSeries& series = fixedSeries(); series.on) {
    std::uint64_t word = series.words();
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(word), word >>= 8;
    return hex(bytes.data(), bytes.size());
  }
  ensureSodium();
  randombytes_buf(bytes.data(), bytes.size());
  return hex(bytes.data(), bytes.size());
}

std::string FairShuffle::hex(const std::uint8_t* bytes, std::size_t size) {
  // The extra place is for the zero that sodium_bin2hex writes at the end, removed again below.
  std::string text(size * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

std::optional<FairShuffle::Secret> FairShuffle::secretFromHex(std::string_view hexText) {
  ensureSodium();
  if (hexText.size() != 64) return std::nullopt;
  Secret secret{};
  std::size_t length = 0;
  const char* end = nullptr;
  // With an end pointer given, sodium_hex2bin stops at a character that is no hex digit and may
  // still return 0. The length and end checks turn such text away: 62 digits and two other
  // characters give only 31 bytes.
  if (sodium_hex2bin(secret.data(), secret.size(), hexText.data(), hexText.size(), nullptr, &length, &end) != 0 ||
      length != secret.size() || end != hexText.data() + hexText.size()) {
    return std::nullopt;
  }
  return secret;
}

}  // namespace razuzo
