/*
 * Rebuilds each round's deck from the secret, player seed and round number in its ledger record,
 * then walks that deck in dealing order against the cards the record shows. The records pass one
 * at a time from of() to check(), which stops at the first mismatch and otherwise counts the cards
 * it matched. One running place in the deck is shared by the first cards, the drawn cards and the
 * leftover cards, so those three passes must keep their order. The totals and the summary are
 * worked out from the stored outcomes.
 */
#include "round/ledger_verify.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "rules/fair_shuffle.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

std::string seatName(int playerId) {
  return playerId == kDealerId ? std::string("the dealer") : fmt::format("seat {}", playerId);
}

// Anything but an array gives an empty list. An item that is not a string becomes "?" instead of
// being dropped, so the cards after it keep their positions.
std::vector<std::string> texts(const Json& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const Json& item : list) out.push_back(item.is_string() ? item.get<std::string>() : std::string("?"));
  return out;
}

// The cards each hand shows, by player id; the dealer's from the dealer's own list.
std::vector<std::vector<std::string>> handsOf(const Json& record) {
  // One hand per player id, with the dealer's last. A hand the record says nothing about stays
  // empty, which check() reads as no cards shown.
  std::vector<std::vector<std::string>> hands(kDealerId + 1);
  if (const auto seats = record.find("seats"); seats != record.end() && seats->is_array()) {
    for (const Json& seat : *seats) {
      const int id = seat.value("playerId", -1);
      // A seat without an id gets -1 and is passed over, as is the dealer's id, whose hand is read
      // from its own object below.
      if (id >= 0 && id < kDealerId) hands[static_cast<std::size_t>(id)] = texts(seat.value("cards", Json::array()));
    }
  }
  if (const auto dealer = record.find("dealer"); dealer != record.end() && dealer->is_object()) {
    hands[kDealerId] = texts(dealer->value("cards", Json::array()));
  }
  // A round settled after a kill says how the dealer played out.
  if (const auto played = record.find("dealerCards");
      played != record.end() && played->size() > hands[kDealerId].size()) {
    // Only a longer list replaces the dealer's hand: with two cards under "dealer" and four under
    // "dealerCards", the four are used.
    hands[kDealerId] = texts(*played);
  }
  return hands;
}

}  // namespace

std::string RoundCheck::line() const {
  const std::string name = fmt::format("round {} (entry {})", round, entry);
  switch (outcome) {
    case Outcome::Matches: return fmt::format("{}: {}, {} cards dealt as shuffled", name, detail, cards);
    case Outcome::Fails: return fmt::format("{}: NOT AS COMMITTED: {}", name, detail);
    case Outcome::Unchecked: break;
  }
  return fmt::format("{}: not checkable: {}", name, detail);
}

// The outcome starts as Unchecked, so a plain return of the result means the round could not be
// checked, while a return through fail marks it as failing.
RoundCheck LedgerVerification::check(const LedgerEntry& entry) {
  RoundCheck result;
  result.entry = entry.id;
  const Json& record = entry.record;
  result.round = record.value("round", std::int64_t{0});
  // Fills in the shared result and returns a copy, so that "return fail(...)" ends the check in
  // one step. The card count stays 0, since it is set only on a full match.
  const auto fail = [&result](std::string why) {
    result.outcome = RoundCheck::Outcome::Fails;
    result.detail = std::move(why);
    return result;
  };
  const auto shuffle = record.find("shuffle");
  if (shuffle == record.end() || !shuffle->is_object()) {
    result.detail = "no shuffle recorded (played before shuffles could be checked)";
    return result;
  }
  const std::string commitment = shuffle->value("commitment", "");
  const std::string shortCommitment = FairShuffle::shortText(commitment);
  std::vector<std::vector<std::string>> hands = handsOf(record);
  // Judged by the hands alone. A missing secret is accepted only while every hand is empty,
  // because a dealt card could no longer be compared with anything.
  const bool dealt = std::any_of(hands.begin(), hands.end(), [](const auto& hand) { return !hand.empty(); });
  if (!shuffle->contains("secret")) {
    if (dealt) return fail("cards were dealt but the secret was not kept");
    result.detail = fmt::format("deck {} was never dealt and its secret not opened", shortCommitment);
    return result;
  }
  const std::optional<FairShuffle::Secret> secret = FairShuffle::secretFromHex(shuffle->value("secret", ""));
  if (!secret) return fail("the kept secret is not 64 hex digits");
  // This comes before the deck is built, so the cards are never compared with a deck from a secret
  // other than the committed one.
  if (FairShuffle::commitment(*secret) != commitment) {
    return fail(fmt::format("the secret does not hash to the commitment {} shown before the bets", shortCommitment));
  }
  const std::vector<Card> deck =
      FairShuffle::deck(*secret, shuffle->value("playerSeed", ""), shuffle->value("round", std::int64_t{0}));

  // The kept deck is optional, and a missing or empty one is passed over. The loop runs over the
  // shuffled deck, so a list that is too short fails at its first missing place.
  if (const auto kept = record.find("deck"); kept != record.end() && kept->is_array() && !kept->empty()) {
    const std::vector<std::string> keptDeck = texts(*kept);
    for (std::size_t at = 0; at < deck.size(); ++at) {
      const std::string listed = at < keptDeck.size() ? keptDeck[at] : "nothing";
      if (listed != deck[at].toString()) {
        return fail(fmt::format("the deck kept with the round lists {} at place {}, the shuffle put {} there", listed,
                                at + 1, deck[at].toString()));
      }
    }
  }

  std::size_t next = 0;  // the place in the deck of the next card dealt
  // Each call uses up one place of the deck, so calls must follow the order of dealing. After the
  // twelve first cards next is 12, and the first drawn card is reported as place 13.
  const auto expect = [&](const std::string& shown, int playerId, std::size_t cardIndex) -> std::optional<std::string> {
    const std::size_t place = next++;
    const std::string shuffled = place < deck.size() ? deck[place].toString() : std::string("nothing");
    if (shown == shuffled) return std::nullopt;
    return fmt::format("{}'s card {} is {}, but the shuffle dealt {} (place {} of the deck)", seatName(playerId),
                       cardIndex + 1, shown, shuffled, place + 1);
  };
  std::vector<std::size_t> checked(hands.size(), 0);  // cards of each hand accounted for
  if (dealt) {
    // Both cards of one hand come before the next hand, as the deal gives them out: seat 2 holds
    // places 5 and 6. A hand with fewer than two cards is compared as "nothing".
    for (int id = 0; id <= kDealerId; ++id) {
      auto& hand = hands[static_cast<std::size_t>(id)];
      for (std::size_t i = 0; i < 2; ++i) {
        if (auto wrong = expect(i < hand.size() ? hand[i] : "nothing", id, i)) return fail(*wrong);
      }
      checked[static_cast<std::size_t>(id)] = 2;
    }
  }
  if (const auto events = record.find("events"); events != record.end() && events->is_array()) {
    for (const Json& event : *events) {
      const auto card = event.find("card");
      // Events without a card, such as a stand, take no place in the deck.
      if (card == event.end() || !card->is_string()) continue;
      const int id = event.value("playerId", -1);
      if (id < 0 || id > kDealerId) return fail("a card was drawn for no seat");
      auto& hand = hands[static_cast<std::size_t>(id)];
      // A reference, so the increment below is kept in checked and the last loop starts where the
      // events stopped.
      std::size_t& count = checked[static_cast<std::size_t>(id)];
      const std::string drawn = card->get<std::string>();
      if (auto wrong = expect(drawn, id, count)) return fail(*wrong);
      // The event has matched the deck; now the hand must show the same card in that slot. For a
      // seat's first hit count is 2, so the third card is compared.
      if (count >= hand.size() || hand[count] != drawn) {
        return fail(fmt::format("{}'s card {} is {}, but {} was drawn for it", seatName(id), count + 1,
                                count < hand.size() ? hand[count] : "missing", drawn));
      }
      ++count;
    }
  }
  // Cards a hand holds beyond its drawing (the dealer playing out a round settled after a
  // kill) come next from the deck.
  for (int id = 0; id <= kDealerId; ++id) {
    auto& hand = hands[static_cast<std::size_t>(id)];
    // A hand fully covered by the first cards and the events is skipped here. If nothing was dealt
    // all hands are empty, and next stays where it was.
    for (std::size_t& count = checked[static_cast<std::size_t>(id)]; count < hand.size(); ++count) {
      if (auto wrong = expect(hand[count], id, count)) return fail(*wrong);
    }
  }
  result.outcome = RoundCheck::Outcome::Matches;
  result.cards = static_cast<int>(next);
  result.detail = fmt::format("deck {} matches its commitment", shortCommitment);
  return result;
}

LedgerVerification LedgerVerification::of(const std::vector<LedgerEntry>& entries) {
  LedgerVerification verification;
  for (const LedgerEntry& entry : entries) {
    if (entry.isRound()) verification.rounds.push_back(check(entry));
  }
  return verification;
}

int LedgerVerification::matching() const {
  return static_cast<int>(std::count_if(rounds.begin(), rounds.end(),
                                        [](const RoundCheck& r) { return r.outcome == RoundCheck::Outcome::Matches; }));
}

int LedgerVerification::failing() const {
  return static_cast<int>(std::count_if(rounds.begin(), rounds.end(),
                                        [](const RoundCheck& r) { return r.outcome == RoundCheck::Outcome::Fails; }));
}

// Taken as the remainder, so the three counts always add up to the number of rounds.
int LedgerVerification::unchecked() const { return static_cast<int>(rounds.size()) - matching() - failing(); }

std::string LedgerVerification::summary() const {
  return fmt::format("verify: {} rounds, {} dealt as committed, {} not, {} without a checkable shuffle", rounds.size(),
                     matching(), failing(), unchecked());
}

}  // namespace razuzo
