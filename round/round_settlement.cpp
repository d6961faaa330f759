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
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

void addOwed(std::map<int, std::int64_t>& owed, int playerId, std::int64_t amount) {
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

int seatId(const std::string& text) {
  std::size_t used = 0;
  const int id = std::stoi(text, &used);
  if (used != text.size() || id < 0 || id > kDealerId) throw std::invalid_argument("seat");
  return id;
}

Card cardOf(const Json& text) {
  std::optional<Card> card = Card::fromString(text.get<std::string>());
  if (!card) throw std::invalid_argument("card");
  return *card;
}

}  // namespace

Json RoundRecord::toJson() const {
  Json handsText = Json::object();
  for (const auto& [id, hand] : hands) {
    Json slots = Json::array();
    for (const auto& slot : hand) slots.push_back(slot ? Json(slot->toString()) : Json(nullptr));
    handsText[std::to_string(id)] = std::move(slots);
  }
  Json deckText = Json::array();
  for (const Card& card : deck) deckText.push_back(card.toString());
  return Json{{"bets", seatAmounts(bets)},         {"insurances", seatAmounts(insurances)},
              {"insured", insured},                {"hands", std::move(handsText)},
              {"deck", std::move(deckText)},       {"dealerDone", dealerDone},
              {"paidBets", seatList(paidBets)},    {"paidInsurances", seatList(paidInsurances)}};
}

std::optional<RoundRecord> RoundRecord::fromJson(const Json& value) {
  try {
    RoundRecord round;
    for (const auto& [id, amount] : value.at("bets").items()) round.bets[seatId(id)] = amount.get<std::int64_t>();
    for (const auto& [id, amount] : value.at("insurances").items()) {
      round.insurances[seatId(id)] = amount.get<std::int64_t>();
    }
    for (const Json& id : value.at("insured")) round.insured.push_back(id.get<int>());
    for (const auto& [id, slots] : value.at("hands").items()) {
      Hand& hand = round.hands[seatId(id)];
      if (slots.size() > hand.size()) return std::nullopt;
      for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].is_null()) hand[i] = cardOf(slots[i]);
      }
    }
    for (const Json& card : value.at("deck")) round.deck.push_back(cardOf(card));
    round.dealerDone = value.at("dealerDone").get<bool>();
    for (const Json& id : value.at("paidBets")) round.paidBets.insert(id.get<int>());
    for (const Json& id : value.at("paidInsurances")) round.paidInsurances.insert(id.get<int>());
    return round;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool RoundSettlement::isDealt(const RoundRecord& round) {
  for (int id = 0; id <= kDealerId; ++id) {
    if (!round.hands.contains(id)) return false;
  }
  return true;
}

CardMap RoundSettlement::finalHands(const RoundRecord& round) {
  CardMap hands = round.hands;
  if (round.dealerDone || !isDealt(round)) return hands;
  Hand& dealer = hands.at(kDealerId);
  auto next = round.deck.begin();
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
  for (int id = 0; id < kSeatCount; ++id) bets.try_emplace(id, 0);

  for (const auto& [id, outcome] : CardUtils::calResultShowDownAll(hands, bets)) {
    if (round.paidBets.contains(id) || outcome.result == kLose) continue;
    const std::int64_t stake = bets.at(id);
    addOwed(owed, id, outcome.result == kWin ? addSaturating(stake, outcome.moneyPay) : stake);
  }
  for (const auto& [id, outcome] : CardUtils::calResultShowDownInsurance(hands, round.insured, round.insurances)) {
    if (round.paidInsurances.contains(id) || outcome.result != kWin) continue;
    const auto stake = round.insurances.find(id);
    if (stake == round.insurances.end()) continue;
    addOwed(owed, id, addSaturating(stake->second, outcome.moneyPay));
  }
  return owed;
}

}  // namespace razuzo
