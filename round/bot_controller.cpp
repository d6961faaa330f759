#include "round/bot_controller.h"

#include <algorithm>
#include <vector>

#include "platform/engine.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_observer.h"
#include "rules/card_hand_ranking.h"
#include "rules/card_utils.h"
#include "rules/const.h"
#include "rules/player_ids.h"
#include "rules/user_utils.h"

namespace razuzo {

namespace {

constexpr float kBetDelayMargin = 0.5f;
constexpr float kThinkMin = 1.0f;
constexpr float kThinkMax = 1.75f;

}  // namespace

void BotController::awake() { Instance = selfRef(this); }

void BotController::onAutoBet() {
  for (int id = kFirstBot; id <= kLastBot; ++id) startTask(botAutoBet(id), "BotController::botAutoBet");
}

void BotController::onAutoCheckCard() {
  for (int id = kFirstBot; id <= kLastBot; ++id) startTask(botAutoCheckCard(id), "BotController::botAutoCheckCard");
}

platform::Task BotController::botAutoBet(int playerId) {
  // A human-looking pause that still ends before the betting time does.
  co_await platform::waitRealSeconds(
      engine().random().range(kBetDelayMargin, Const::PLAYER_BET_TIMER_TIME_IN_SECONDS - kBetDelayMargin));
  // The table may have gone while the bot was thinking.
  RazuzoManager* round = RazuzoManager::Instance.get();
  PlayerManager* seats = PlayerManager::Instance.get();
  if (!round || !seats) co_return;

  const User& record = seats->getUserByPlayerId(playerId);
  const std::vector<std::int64_t> quickBets = UserUtils::getListQuickBet(record.money, round->moneyReq);
  const std::vector<RoundObserver*> listening = round->roundObservers();
  for (RoundObserver* observer : listening) observer->onQuickBets(playerId, quickBets);
  const int pick = engine().random().range(0, static_cast<int>(quickBets.size()));
  round->onPlayerBet(playerId, quickBets[static_cast<std::size_t>(pick)]);
  seats->stopCountDownByPlayerId(playerId);
  co_await platform::nextFrame();
}

platform::Task BotController::botAutoCheckCard(int playerId) {
  RazuzoManager* round = RazuzoManager::Instance.get();
  PlayerManager* seats = PlayerManager::Instance.get();
  if (!round || !seats) co_return;
  // The stake is judged as it was when the bot sat down to play; the record is the seat's own.
  const auto staked = round->mapBet.find(playerId);
  const std::int64_t stake = staked == round->mapBet.end() ? 0 : staked->second;
  const User& record = seats->getUserByPlayerId(playerId);
  // The record belongs to these seats: once they are gone the bot has nobody to play for.
  const auto tableStillThere = [round, seats] {
    return RazuzoManager::Instance.is(round) && PlayerManager::Instance.is(seats);
  };

  while (true) {
    if (!tableStillThere()) co_return;
    if (!round->mapUserCards.contains(playerId) || !round->mapUserCards.contains(kDealerId)) co_return;
    if (!CardUtils::getAlowUserAction(playerId, stake, record, round->actionState())[0]) {
      co_await platform::nextFrame();
      co_return;
    }
    co_await platform::waitRealSeconds(engine().random().range(kThinkMin, kThinkMax));
    if (!tableStillThere() || !round->mapUserCards.contains(playerId)) co_return;

    // Stands on 17 to 21, an ace counting 11 where that keeps the hand at 21 or less.
    if (CardHandRanking::tally(round->mapUserCards.at(playerId)).botStands()) {
      round->onPlayerStand(playerId);
    } else {
      round->onPlayerHit(playerId);
    }
  }
}

}  // namespace razuzo
