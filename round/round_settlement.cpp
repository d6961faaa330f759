/*
 * Works out what each seat is still owed when a round stops early, and turns a round's record into
 * JSON and back. RoundRecord::fromJson reads the parts through small checked readers that throw
 * Unreadable, then lets consistent judge the whole; either failure comes out as an empty optional.
 * owed gives back the stakes of an undealt round, and otherwise completes the dealer's hand with
 * finalHands and pays by the showdown, passing over what was already paid. The settlement methods
 * leave the record they are given unchanged.
 */
#include "round/round_settlement.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "rules/card_hand_ranking.h"
#include "rules/card_utils.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

constexpr int kWin = 1;
constexpr int kLose = -1;

std::int64_t addSaturating(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum of two can only overflow when both have the same sign, so the sign of b tells which
  // limit was passed.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

void addOwed(std::map<int, std::int64_t>& owed, int playerId, std::int64_t amount) {
  // Leaving here keeps seats owed nothing out of the map, since the indexing below would create an
  // entry of 0.
  if (amount <= 0) return;
  owed[playerId] = addSaturating(owed[playerId], amount);
}

using Json = nlohmann::ordered_json;

Json seatAmounts(const std::map<int, std::int64_t>& amounts) {
  Json object = Json::object();
  for (const auto& [id, amount] : amounts) object[std::to_string(id)] = amount;
  return object;
}

Json seatList(const std::set<int>& seats) { return Json(std::vector<int>(seats.begin(), seats.end())); }

// Every read below refuses what the game never writes, so that a record edited by hand or
// damaged on disk is told apart from a round that can be settled.
struct Unreadable {};

const Json& member(const Json& object, const char* key, Json::value_t type) {
  const auto found = object.find(key);
  if (found == object.end() || found->type() != type) throw Unreadable{};
  return *found;
}

// "0" to "4" for a seat, or to "5" where the dealer counts too.
int seatId(const std::string& text, int highest) {
  // Exactly one digit, so that "01" cannot name the same seat as "1".
  if (text.size() != 1 || text[0] < '0' || text[0] - '0' > highest) throw Unreadable{};
  return text[0] - '0';
}

int seatNumber(const Json& value) {
  if (!value.is_number_integer()) throw Unreadable{};
  // An unsigned value past the signed range is out of range too.
  if (value.is_number_unsigned() ? value.get<std::uint64_t>() >= kSeatCount
                                 : value.get<std::int64_t>() < 0 || value.get<std::int64_t>() >= kSeatCount) {
    throw Unreadable{};
  }
  return static_cast<int>(value.get<std::int64_t>());
}

std::int64_t stakeOf(const Json& value) {
  if (!value.is_number_integer()) throw Unreadable{};
  if (value.is_number_unsigned()) {
    // Compared unsigned, since 2^63 or more read as signed would turn negative and slip under the
    // limit.
    if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(RoundRecord::MAX_STAKE)) throw Unreadable{};
  } else if (value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > RoundRecord::MAX_STAKE) {
    throw Unreadable{};
  }
  return value.get<std::int64_t>();
}

Card cardOf(const Json& text) {
  if (!text.is_string()) throw Unreadable{};
  std::optional<Card> card = Card::fromString(text.get_ref<const std::string&>());
  if (!card) throw Unreadable{};
  return *card;
}

std::map<int, std::int64_t> stakes(const Json& object) {
  std::map<int, std::int64_t> amounts;
  for (const auto& [id, amount] : object.items()) amounts[seatId(id, kSeatCount - 1)] = stakeOf(amount);
  return amounts;
}

std::set<int> seatSet(const Json& list) {
  std::set<int> seats;
  for (const Json& id : list) {
    // A seat listed twice is refused here, as the set alone would hide it.
    if (!seats.insert(seatNumber(id)).second) throw Unreadable{};
  }
  return seats;
}

template <class Map>
bool keysWithin(const std::set<int>& keys, const Map& map) {
  for (int id : keys) {
    if (!map.contains(id)) return false;
  }
  return true;
}

// Whether the record could stand where the game kept it: one deck's cards each held once,
// hands filled from the front, every seat and the dealer dealt at least two cards or none
// dealt yet, insurance only after the deal and only beside a bet, the results paid only for
// stakes there are.
bool consistent(const RoundRecord& round) {
  if (!round.bets.contains(0)) return false;  // only the user's round is kept
  std::set<int> deckIds;
  // Hands and deck share the one set, so a card in a hand and again in the deck is caught as well
  // as one held twice in a hand.
  const auto once = [&deckIds](const Card& card) { return deckIds.insert(card.convertTo52Number()).second; };
  for (const auto& [id, hand] : round.hands) {
    std::size_t held = 0;
    for (const auto& slot : hand) {
      if (!slot) break;
      if (!once(*slot)) return false;
      ++held;
    }
    // The count above stopped at the first empty slot; a card found after it means a gap, which
    // would upset finalHands, as that takes the card count for the next slot.
    for (std::size_t i = held; i < hand.size(); ++i) {
      if (hand[i]) return false;
    }
    if (held < 2) return false;
  }
  for (const Card& card : round.deck) {
    if (!once(card)) return false;
  }
  const bool dealt = RoundSettlement::isDealt(round);
  // A deal is all or nothing: some hands without the others, or without the dealer's, are refused.
  if (!round.hands.empty() && !dealt) return false;
  const std::set<int> insured(round.insured.begin(), round.insured.end());
  // Equal sizes here and the subset test below together make the insured list and the insurance
  // stakes name exactly the same seats, each once.
  if (insured.size() != round.insured.size() || insured.size() != round.insurances.size()) return false;
  if (!keysWithin(insured, round.insurances) || !keysWithin(insured, round.bets)) return false;
  // Paid insurances need no test of their own here: without insurance stakes the last line lets
  // none through.
  if (!dealt && (!round.insurances.empty() || !round.paidBets.empty() || round.dealerDone)) return false;
  return keysWithin(round.paidBets, round.bets) && keysWithin(round.paidInsurances, round.insurances);
}

}  // namespace

Json RoundRecord::toJson() const {
  Json handsText = Json::object();
  for (const auto& [id, hand] : hands) {
    Json slots = Json::array();
    // Empty slots are written as null, so each card keeps its index when read back.
    for (const auto& slot : hand) slots.push_back(slot ? Json(slot->toString()) : Json(nullptr));
    handsText[std::to_string(id)] = std::move(slots);
  }
  Json deckText = Json::array();
  for (const Card& card : deck) deckText.push_back(card.toString());
  return Json{{"bets", seatAmounts(bets)},
              {"insurances", seatAmounts(insurances)},
              {"insured", insured},
              {"hands", std::move(handsText)},
              {"deck", std::move(deckText)},
              {"dealerDone", dealerDone},
              {"paidBets", seatList(paidBets)},
              {"paidInsurances", seatList(paidInsurances)}};
}

std::optional<RoundRecord> RoundRecord::fromJson(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  try {
    RoundRecord round;
    round.bets = stakes(member(value, "bets", Json::value_t::object));
    round.insurances = stakes(member(value, "insurances", Json::value_t::object));
    for (const Json& id : member(value, "insured", Json::value_t::array)) round.insured.push_back(seatNumber(id));
    for (const auto& [id, slots] : member(value, "hands", Json::value_t::object).items()) {
      Hand& hand = round.hands[seatId(id, kDealerId)];
      if (!slots.is_array() || slots.size() > hand.size()) return std::nullopt;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].is_null()) hand[i] = cardOf(slots[i]);
      }
    }
    const Json& deck = member(value, "deck", Json::value_t::array);
    if (deck.size() > 52) return std::nullopt;
    for (const Json& card : deck) round.deck.push_back(cardOf(card));
    round.dealerDone = member(value, "dealerDone", Json::value_t::boolean).get<bool>();
    round.paidBets = seatSet(member(value, "paidBets", Json::value_t::array));
    round.paidInsurances = seatSet(member(value, "paidInsurances", Json::value_t::array));
    if (!consistent(round)) return std::nullopt;
    return round;
  } catch (const Unreadable&) {
    return std::nullopt;
  }
}

bool RoundSettlement::isDealt(const RoundRecord& round) {
  for (int id = 0; id <= kDealerId; ++id) {
    // Tests only that the hand is there, not how many cards it holds; consistent does that for a
    // record read from JSON.
    if (!round.hands.contains(id)) return false;
  }
  return true;
}

CardMap RoundSettlement::finalHands(const RoundRecord& round) {
  // A copy, so the record keeps the dealer's hand as it stood.
  CardMap hands = round.hands;
  if (round.dealerDone || !isDealt(round)) return hands;
  Hand& dealer = hands.at(kDealerId);
  auto next = round.deck.begin();
  // `dealer` refers into `hands`, so each card drawn counts in the next test. Drawing ends when
  // the rules say stand, the slots are full or the deck runs out. The card count doubles as the
  // index of the next free slot: with two cards held, the next goes to slot 2.
  while (next != round.deck.end() && CardUtils::isDealerHitCard(hands) &&
         CardHandRanking::totalNumberHandCards(dealer) < HAND_SLOTS) {
    dealer[CardHandRanking::totalNumberHandCards(dealer)] = *next++;
  }
  return hands;
}

std::map<int, std::int64_t> RoundSettlement::owed(const RoundRecord& round) {
  std::map<int, std::int64_t> owed;
  if (!isDealt(round)) {
    // No card was dealt: the round never began, and every stake goes back.
    for (const auto& [id, stake] : round.bets) {
      if (!round.paidBets.contains(id)) addOwed(owed, id, stake);
    }
    for (const auto& [id, stake] : round.insurances) {
      if (!round.paidInsurances.contains(id)) addOwed(owed, id, stake);
    }
    return owed;
  }

  const CardMap hands = finalHands(round);
  // A dealt seat always has a bet; one that somehow has none stakes nothing.
  std::map<int, std::int64_t> bets = round.bets;
  // Fills only the gaps, leaving real stakes alone, so that bets.at(id) below finds every seat.
  for (int id = 0; id < kSeatCount; ++id) bets.try_emplace(id, 0);

  for (const auto& [id, outcome] : CardUtils::calResultShowDownAll(hands, bets)) {
    if (round.paidBets.contains(id) || outcome.result == kLose) continue;
    const std::int64_t stake = bets.at(id);
    // moneyPay comes on top of the stake: 100 staked with a moneyPay of 150 gives 250, while a
    // draw gives back the 100.
    addOwed(owed, id, outcome.result == kWin ? addSaturating(stake, outcome.moneyPay) : stake);
  }
  for (const auto& [id, outcome] : CardUtils::calResultShowDownInsurance(hands, round.insured, round.insurances)) {
    // Unlike a bet, an insurance gives nothing back on any result but a win; a stake of 50 with a
    // moneyPay of 100 gives 150.
    if (round.paidInsurances.contains(id) || outcome.result != kWin) continue;
    const auto stake = round.insurances.find(id);
    if (stake == round.insurances.end()) continue;
    addOwed(owed, id, addSaturating(stake->second, outcome.moneyPay));
  }
  return owed;
}

}  // namespace razuzo
