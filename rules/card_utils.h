#pragma once
// The table's rules beyond one hand: dealing a card, the dealer's drawing, the allowed
// actions, the showdown and insurance results, the start condition, and a card's flight arc.
//
// Two of these rules read the round: the allowed actions look at the round's hands and at
// who has doubled, stood or insured, and the start condition reads and renews the seats.
// The round engine hands both in (RoundActionState, SeatRoster) rather than being reached
// from here, so the rules stay a library below the engine and are tested without it.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "rules/card.h"
#include "rules/deck_card.h"
#include "rules/user.h"
#include "rules/user_result.h"

namespace razuzo {

// The round engine's data that the allowed actions read, as it stands at the call.
struct RoundActionState {
  const CardMap& mapUserCards;
  const std::vector<int>& listUserSelectDouble;
  const std::vector<int>& listUserSelectStand;
  const std::vector<int>& listUserSelectInsurance;
};

// The seats as the start condition sees them.
class SeatRoster {
 public:
  virtual ~SeatRoster() = default;
  virtual User& getUserByPlayerId(int playerId) = 0;
  virtual void onChangeInfoBot(int playerId) = 0;
};

// Player id to result, in the order the ids were added; each id at most once.
using ResultMap = std::vector<std::pair<int, UserResult>>;

class CardUtils {
 public:
  using ResultMap = razuzo::ResultMap;

  // Puts the deck's front card into the player's first free slot, making the hand on its
  // first card. A hand of eleven cards takes none.
  static void giveHoleCards(DeckCard& deck, CardMap& mapUserCards, int playerId);
  // The dealer draws below 17 (an ace counting 11 where it can), unless it holds a blackjack
  // or every seat 0 to 4 holds a blackjack or is bust.
  static bool isDealerHitCard(const CardMap& mapUserCards);
  // Hit, Stand, Double, Insurance, in that order. userInfo.money is what the seat holds
  // after its stake was taken.
  static std::array<bool, 4> getAlowUserAction(int playerId, std::int64_t moneyBet, const User& userInfo,
                                               const RoundActionState& round);
  // Results of seats 0 to 4 against the dealer (5); a bet is looked up only when it is paid.
  static ResultMap calResultShowDownAll(const CardMap& mapCardUser, const std::map<int, std::int64_t>& mapPlayerBet);
  // Results of the insured seats in list order: twice the stake when the dealer holds a
  // blackjack, else the stake is lost. An id listed twice keeps its first result.
  static ResultMap calResultShowDownInsurance(const CardMap& mapCardUser, const std::vector<int>& userInsurance,
                                              const std::map<int, std::int64_t>& mapPlayerBet);
  // The user must have money; bots without money get a fresh record.
  static bool isCanStartGame(SeatRoster& seats);
  // Seats 1 and 2 lay out their bet label toward the left.
  static bool getIsLeftMoneyView(int playerId);
  // The straight line from start to end (t clamped to 0..1) lifted by an arc that peaks
  // `height` above it at t = 0.5; the arc itself takes t unclamped.
  static platform::Vec2 Parabola(platform::Vec2 start, platform::Vec2 end, float height, float t);
};

}  // namespace razuzo
