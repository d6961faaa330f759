/*
 * Applies the table's rules to the hands and bets the caller passes in: dealing a card, deciding
 * whether the dealer draws, listing the allowed actions and settling the round. Hands are first
 * reduced to a HandTally, and the showdown then maps each seat's outcome to a result and an
 * amount. Insurance is settled apart from the main bets, in its own result list. Nothing is kept
 * here between calls; dealing changes the caller's deck and map, and the start check may renew
 * bots through the roster.
 */
#include "rules/card_utils.h"

#include <algorithm>
#include <limits>

#include "rules/card_hand_ranking.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

constexpr int kWin = 1;
constexpr int kDraw = 0;
constexpr int kLose = -1;

bool contains(const std::vector<int>& ids, int playerId) {
  return std::find(ids.begin(), ids.end(), playerId) != ids.end();
}

// An id already present keeps its first result.
void insertNew(ResultMap& results, int playerId, UserResult result) {
  const bool present =
      std::any_of(results.begin(), results.end(), [playerId](const auto& entry) { return entry.first == playerId; });
  if (!present) results.emplace_back(playerId, result);
}

bool isBust(const Hand& hand) { return CardHandRanking::tally(hand).bust(); }

// Paid in single precision, as the game has always paid it: 501 pays 751. A product past
// the 64-bit range stops at its end, as credits do, instead of turning into a debt.
std::int64_t blackjackPay(std::int64_t bet) {
  // The largest 64-bit integer has no exact float and would round up to 2^63, so the limit is
  // written as that power and compared with >=. Casting a float outside the range would be
  // undefined behaviour.
  constexpr float kPastTheRange = 9223372036854775808.0f;  // 2^63
  const float pay = static_cast<float>(bet) * 1.5f;
  if (pay >= kPastTheRange) return std::numeric_limits<std::int64_t>::max();
  // Strictly below, because -2^63 itself still fits the integer type.
  if (pay < -kPastTheRange) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(pay);
}

}  // namespace

void CardUtils::giveHoleCards(DeckCard& deck, CardMap& mapUserCards, int playerId) {
  const auto found = mapUserCards.find(playerId);
  if (found == mapUserCards.end()) {
    Hand hand{};
    hand[0] = deck.getCard();
    mapUserCards.emplace(playerId, hand);
    return;
  }
  Hand& hand = found->second;
  // The count doubles as the index of the first free slot, which holds only while hands are filled
  // from slot 0 without gaps.
  const int count = CardHandRanking::totalNumberHandCards(hand);
  // Checked before the deck is touched, so a full hand does not use up a card.
  if (count > HAND_SLOTS - 1) return;
  hand[count] = deck.getCard();
}

bool CardUtils::isDealerHitCard(const CardMap& mapUserCards) {
  const HandTally dealer = CardHandRanking::tally(mapUserCards.at(kDealerId));
  if (dealer.blackjack()) return false;

  int settled = 0;
  for (int id = 0; id < kSeatCount; ++id) {
    const Hand& seat = mapUserCards.at(id);
    if (CardHandRanking::isBlackjackCardHand(seat) || isBust(seat)) ++settled;
  }
  // With every seat settled, no result depends on further dealer cards. Two blackjacks and three
  // busts make five, and the dealer stops.
  if (settled == kSeatCount) return false;

  return dealer.dealerDraws();
}

std::array<bool, 4> CardUtils::getAlowUserAction(int playerId, std::int64_t moneyBet, const User& userInfo,
                                                 const RoundActionState& round) {
  // Starts with everything refused, which is also the answer for a hand that is finished or has
  // already stood or doubled.
  std::array<bool, 4> allowed{};
  const Hand& hand = round.mapUserCards.at(playerId);
  if (CardHandRanking::isBlackjackCardHand(hand) || CardHandRanking::isBustCard(hand) ||
      contains(round.listUserSelectDouble, playerId) || contains(round.listUserSelectStand, playerId)) {
    return allowed;
  }
  allowed[0] = true;
  allowed[1] = true;
  // Doubling takes a second full stake from what the seat has left.
  allowed[2] = userInfo.money >= moneyBet;

  // Insurance hangs on the dealer's second card, slot 1; until that card is dealt the first three
  // answers stand and insurance stays refused.
  const std::optional<Card>& dealerSecond = round.mapUserCards.at(kDealerId)[1];
  if (!dealerSecond) return allowed;
  // The half is an integer division, so a bet of 501 needs 250 in hand.
  allowed[3] = CardHandRanking::isCardA(dealerSecond) && !contains(round.listUserSelectInsurance, playerId) &&
               userInfo.money >= moneyBet / 2;
  return allowed;
}

CardUtils::ResultMap CardUtils::calResultShowDownAll(const CardMap& mapCardUser,
                                                     const std::map<int, std::int64_t>& mapPlayerBet) {
  const HandTally dealer = CardHandRanking::tally(mapCardUser.at(kDealerId));
  ResultMap results;
  for (int id = 0; id < kSeatCount; ++id) {
    // The lookup is put off until a case needs it, since at() throws for a missing bet; a seat
    // that pushes therefore needs no entry.
    const auto bet = [&] { return mapPlayerBet.at(id); };
    UserResult result;
    switch (seatOutcome(CardHandRanking::tally(mapCardUser.at(id)), dealer)) {
      case SeatOutcome::BLACKJACK_WIN: result = UserResult(kWin, blackjackPay(bet())); break;
      case SeatOutcome::WIN: result = UserResult(kWin, bet()); break;
      // The amount stays positive for a loss too; kLose carries the direction.
      case SeatOutcome::LOSE: result = UserResult(kLose, bet()); break;
      case SeatOutcome::PUSH: result = UserResult(kDraw, 0); break;
    }
    insertNew(results, id, result);
  }
  return results;
}

CardUtils::ResultMap CardUtils::calResultShowDownInsurance(const CardMap& mapCardUser,
                                                           const std::vector<int>& userInsurance,
                                                           const std::map<int, std::int64_t>& mapPlayerBet) {
  ResultMap results;
  for (int id : userInsurance) {
    // Every listed id needs a bet entry, or at() throws. A repeated id is looked up again, but
    // insertNew drops its second result.
    const std::int64_t stake = mapPlayerBet.at(id);
    insertNew(results, id,
              CardHandRanking::isDealerBlackjack(mapCardUser) ? UserResult(kWin, stake * 2) : UserResult(kLose, stake));
  }
  return results;
}

bool CardUtils::isCanStartGame(SeatRoster& seats) {
  // The user is checked first, so a refused start leaves all bots as they were. Bots never block
  // the start.
  if (seats.getUserByPlayerId(0).money <= 0) return false;
  for (int id = 1; id < kSeatCount; ++id) {
    if (seats.getUserByPlayerId(id).money <= 0) seats.onChangeInfoBot(id);
  }
  return true;
}

bool CardUtils::getIsLeftMoneyView(int playerId) { return playerId == 1 || playerId == 2; }

platform::Vec2 CardUtils::Parabola(platform::Vec2 start, platform::Vec2 end, float height, float t) {
  const float c = std::clamp(t, 0.0f, 1.0f);
  const float x = start.x + (end.x - start.x) * c;
  // The arc is 4 * height * t * (1 - t): with height 40 it adds 30 at t = 0.25 and 40 at t = 0.5.
  // Past t = 1 it turns negative while the straight part rests at the end point, so callers should
  // stop at 1.
  const float y = start.y + (end.y - start.y) * c + 4.0f * height * t - 4.0f * height * t * t;
  return {x, y};
}

}  // namespace razuzo
