/*
 * Turns a settled round into one sentence of English and queues text for the lobby. The record
 * supplies stakes and cards, with the hands taken from RoundSettlement::finalHands, while the
 * journal entry tells whether the user doubled and what gold moved. The helpers in the unnamed
 * namespace read that JSON defensively, so a missing or misshapen list gives an empty result and
 * not an exception. Telling the round writes nothing; only the notice touches the store.
 */
#include "round/round_story.h"

#include <limits>
#include <vector>

#include "platform/settings_store.h"
#include "round/round_settlement.h"
#include "round/user_account.h"
#include "rules/card_hand_ranking.h"
#include "rules/money_text.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

std::int64_t addSaturating(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Two numbers overflow only when they share a sign, so the sign of b alone tells which limit was
  // passed.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Gives 0 for a missing key and for a value that is not an integer, such as text or a fraction.
std::int64_t number(const Json& object, const char* key) {
  if (!object.is_object()) return 0;
  const auto found = object.find(key);
  return found != object.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

// The user's line of the entry's seats, or nothing.
Json userSeat(const Json& entry) {
  // The key is checked before it is read: operator[] on a const JSON object must not be given a
  // key it lacks.
  if (!entry.is_object() || !entry.contains("seats") || !entry["seats"].is_array()) return Json::object();
  for (const Json& seat : entry["seats"]) {
    if (seat.is_object() && number(seat, "playerId") == kUserId) return seat;
  }
  return Json::object();
}

bool userDoubled(const Json& entry) {
  if (!entry.is_object() || !entry.contains("events") || !entry["events"].is_array()) return false;
  for (const Json& event : entry["events"]) {
    if (event.is_object() && event.value("type", std::string()) == "double" && number(event, "playerId") == kUserId) {
      return true;
    }
  }
  return false;
}

// The total that counts: the high one when it is 21 or less.
int total(const Hand& hand) { return CardHandRanking::calculateValueCardsToList(hand).back(); }

std::int64_t amountOf(const std::map<int, std::int64_t>& amounts, int playerId) {
  const auto found = amounts.find(playerId);
  return found == amounts.end() ? 0 : found->second;
}

std::string dealerDid(const Hand& dealer) {
  if (CardHandRanking::isBlackjackCardHand(dealer)) return "the dealer had a blackjack";
  if (CardHandRanking::isBustCard(dealer)) return "the dealer went bust with " + std::to_string(total(dealer));
  return "the dealer made " + std::to_string(total(dealer));
}

}  // namespace

std::string RoundStory::lastRound(const RoundRecord& round, const Json& entry, std::int64_t laterCredit) {
  const std::int64_t bet = amountOf(round.bets, kUserId);
  // This return comes before any hand is looked up, so the at() calls below run only for a dealt
  // round.
  if (!RoundSettlement::isDealt(round)) {
    return "Your last round was not dealt: your bet of " + MoneyText::full(bet) + " came back.";
  }
  const CardMap hands = RoundSettlement::finalHands(round);
  const Hand& hand = hands.at(kUserId);
  const bool doubled = userDoubled(entry);
  const std::int64_t insurance = amountOf(round.insurances, kUserId);

  // After a double the record's bet is already the doubled one: 24,000 reads as "bet 12,000", then
  // "doubled to 24,000".
  std::vector<std::string> steps{"bet " + MoneyText::full(doubled ? bet / 2 : bet)};
  if (insurance > 0) steps.push_back("took insurance for " + MoneyText::full(insurance));
  if (doubled) steps.push_back("doubled to " + MoneyText::full(bet));
  std::string last;
  if (CardHandRanking::isBlackjackCardHand(hand)) {
    last = "had a blackjack";
  } else if (CardHandRanking::isBustCard(hand)) {
    last = "went bust with " + std::to_string(total(hand));
  } else if (doubled) {
    last = "made " + std::to_string(total(hand));
  } else {
    last = "stood on " + std::to_string(total(hand));
  }
  std::string did = "you ";
  for (std::size_t i = 0; i < steps.size(); ++i) did += (i == 0 ? "" : ", ") + steps[i];
  did += " and " + last;

  const Json seat = userSeat(entry);
  // The seat's credits lack laterCredit, so it is added here. With 12,000 staked, 0 credited and
  // 24,000 paid later, the net is 12,000.
  const std::int64_t net = addSaturating(number(seat, "credited"), laterCredit) - number(seat, "staked");
  return "Your last round was played out: " + did + ", " + dealerDid(hands.at(kDealerId)) + ". " +
         MoneyText::change(net);
}

void RoundStory::leaveLobbyNotice(platform::SettingsStore& store, const std::string& text) {
  const platform::StoredText unseen = store.readText(UserAccount::KEY_LOBBY_NOTICE);
  // An empty or unreadable notice is replaced; otherwise the new text goes on a line below it.
  const std::string notice =
      unseen.state == platform::StoredText::State::Text && !unseen.text.empty() ? unseen.text + "\n" + text : text;
  store.commit(platform::StoreChange{{{UserAccount::KEY_LOBBY_NOTICE, notice}}, std::nullopt});
}

}  // namespace razuzo
