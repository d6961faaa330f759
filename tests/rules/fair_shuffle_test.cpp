/*
 * Checks that a secret, a player seed and a round number determine one deck and that the secret
 * has a fixed commitment. It also covers the hex form of secrets and the switch between seeded and
 * random ones. The seed and the draw source are shared static state, so the tests that change them
 * set them again before they end.
 */
#include "rules/fair_shuffle.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <string>

#include "rules/collection_util.h"
#include "rules/deck_card.h"

namespace razuzo {
namespace {

// Bytes counting up from 0, an input that is easy to enter in another tool when repeating the
// expected values.
FairShuffle::Secret countingSecret() {
  FairShuffle::Secret secret{};
  std::iota(secret.begin(), secret.end(), std::uint8_t{0});
  return secret;
}

std::string joined(const std::vector<Card>& cards) {
  std::string text;
  for (const Card& card : cards) text += (text.empty() ? "" : " ") + card.toString();
  return text;
}

// Worked out apart from this code (Python's hmac, hashlib and the cryptography package's
// ChaCha20), from the steps the header gives: anyone following them gets this deck.
TEST(FairShuffle, theDeckFollowsTheStepsAnyoneCanRepeat) {
  const FairShuffle::Secret secret = countingSecret();
  EXPECT_EQ(FairShuffle::commitment(secret), "6304e602280064c7380d10375eacc5643a6277a89bcb4c7c03adb2e21cabc7e8");
  EXPECT_EQ(joined(FairShuffle::deck(secret, "razuzo", 7)),
            "7D AC KH 8C 6S 5D AH 9S 10C 7S KD 5C 4D 8D 3H 2C 6H 7C 3S KC JD AD 9H 2D QD AS 9C 8S 4S 4C QH 9D 4H KS "
            "10H 2S JS 3C JH 5H 5S 7H 3D 10S 2H 10D 8H 6C JC QC QS 6D");
}

TEST(FairShuffle, everyPartOfTheKeyChangesTheDeckAndEachDeckHoldsAllCards) {
  const FairShuffle::Secret secret = countingSecret();
  FairShuffle::Secret other = secret;
  // Flips a single bit in the last byte, the smallest change a secret can have. The other variants
  // change the case of one letter and raise the number by one.
  other[31] ^= 1;
  const std::vector<std::vector<Card>> decks = {
      FairShuffle::deck(secret, "razuzo", 7), FairShuffle::deck(other, "razuzo", 7),
      FairShuffle::deck(secret, "razuzO", 7), FairShuffle::deck(secret, "razuzo", 8)};
  std::set<std::string> distinct;
  for (const auto& deck : decks) {
    distinct.insert(joined(deck));
    std::set<std::string> names;
    for (const Card& card : deck) names.insert(card.toString());
    EXPECT_EQ(deck.size(), 52u);
    // 52 cards with 52 different names leave no room for a repeated or lost card.
    EXPECT_EQ(names.size(), 52u) << "every card once";
  }
  EXPECT_EQ(distinct.size(), decks.size());
}

TEST(FairShuffle, aSeededRunRepeatsItsSecretsAndAnUnseededOneDoesNot) {
  CollectionUtil::seed(42);
  const auto first = FairShuffle::newSecret();
  const auto seed = FairShuffle::newPlayerSeed();
  CollectionUtil::seed(42);
  EXPECT_EQ(FairShuffle::newSecret(), first);
  EXPECT_EQ(FairShuffle::newPlayerSeed(), seed);
  FairShuffle::randomSecrets();
  EXPECT_NE(FairShuffle::newSecret(), FairShuffle::newSecret());
  // Returns to seeded numbers, so that tests run later in the same process do not inherit the
  // random mode.
  CollectionUtil::seed(42);
}

TEST(FairShuffle, aKeptSecretReadsBackAndAnythingElseIsRefused) {
  const FairShuffle::Secret secret = countingSecret();
  const std::string text = FairShuffle::hex(secret.data(), secret.size());
  EXPECT_EQ(FairShuffle::secretFromHex(text), secret);
  // One digit short, one too long, the right length without hex digits, and empty.
  for (const std::string& bad : {text.substr(1), text + "0", std::string(64, 'g'), std::string()}) {
    EXPECT_FALSE(FairShuffle::secretFromHex(bad)) << bad;
  }
}

TEST(FairShuffle, aTestThatDecidesTheDrawsStillArrangesTheRoundsDeck) {
  CollectionUtil::setDrawSource([](int n) { return n - 1; });  // a shuffle that moves nothing
  DeckCard deck;
  deck.shuffle(countingSecret(), "razuzo", 7);
  // An empty function removes the override. This must happen before the second deck is shuffled,
  // or that deck would also stay in its starting order.
  CollectionUtil::setDrawSource({});
  EXPECT_EQ(deck.cards(), DeckCard().cards());
  DeckCard fair;
  fair.shuffle(countingSecret(), "razuzo", 7);
  EXPECT_EQ(fair.cards(), FairShuffle::deck(countingSecret(), "razuzo", 7));
}

}  // namespace
}  // namespace razuzo
