#include "table/controller/razuzo_game_state.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "round/bot_controller.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_observer.h"
#include "rules/card_hand_ranking.h"
#include "rules/const.h"
#include "rules/player_ids.h"
#include "rules/user_utils.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/chips/razuzo_chip_manager.h"
#include "table/controller/shell_views.h"
#include "table/effects/razuzo_audio_manager.h"
#include "table/panels/action_advice.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"

namespace razuzo {

namespace {

constexpr double kPauseDelaySeconds = 0.7;

// The user's four flags as the round stands now; no round, nothing allowed.
std::array<bool, 4> userActionFlags() {
  if (!RazuzoManager::Instance) return {false, false, false, false};
  return RazuzoManager::Instance->allowedActions(kUserId);
}

const Hand* handOf(int playerId) {
  if (!RazuzoManager::Instance) return nullptr;
  const CardMap& cards = RazuzoManager::Instance->mapUserCards;
  const auto found = cards.find(playerId);
  return found == cards.end() ? nullptr : &found->second;
}

// The user's last card is still flying or face down: a press now would draw a card the
// player has not seen the one before of.
bool userCardOnItsWay() {
  const RazuzoCardManager* cards = RazuzoCardManager::Instance.get();
  return cards && cards->isDrawingCard(kUserId);
}

bool hasDoubled(int playerId) {
  const RazuzoManager* round = RazuzoManager::Instance.get();
  if (!round) return false;
  const std::vector<int>& doubled = round->listUserSelectDouble;
  return std::find(doubled.begin(), doubled.end(), playerId) != doubled.end();
}

void showOneMoreCard(int playerId) {
  const Hand* hand = handOf(playerId);
  if (!hand || !RazuzoCardManager::Instance) return;
  RazuzoCardManager::Instance->animationOneMoreCard(*hand, playerId, CardHandRanking::calculateValueCardsToList(*hand),
                                                    CardHandRanking::getTypeCard(*hand));
}

}  // namespace

void RazuzoGameState::awake() {
  Instance = selfRef(this);
  RoundTableView::Instance = selfRef(static_cast<RoundTableView*>(this));
}

void RazuzoGameState::refreshActionPanel() {
  const std::array<bool, 4> flags = userActionFlags();
  if (BtUserActionController::Instance) {
    BtUserActionController::Instance->onShowPanelUserAction(flags[0], flags[1], flags[2], flags[3]);
  }
}

void RazuzoGameState::onPlayerBet() {
  if (BotController::Instance) BotController::Instance->onAutoBet();
  if (!PlayerManager::Instance) return;
  if (RazuzoManager::Instance) {
    const User& user = PlayerManager::Instance->getUserByPlayerId(kUserId);
    const std::vector<std::int64_t> amounts = UserUtils::getListQuickBet(user.money, RazuzoManager::Instance->moneyReq);
    for (RoundObserver* observer : RazuzoManager::Instance->roundObservers()) observer->onQuickBets(kUserId, amounts);
    if (btMoneyBetController) {
      btMoneyBetController->onSetMoneyBet(amounts, user.money);
      btMoneyBetController->onShow();
    }
  }
  PlayerManager::Instance->startCountAllUser(Const::PLAYER_BET_TIMER_TIME_IN_SECONDS);
}

void RazuzoGameState::onDrawMoneyBet(int playerId, std::int64_t moneyBet, bool isInsurance, bool isDoubleBet) {
  if (PlayerManager::Instance) {
    const platform::Vec3 posCreate = PlayerManager::Instance->getPosPlayerByPlayerId(playerId);
    const platform::Vec3 posDes = PlayerManager::Instance->getPosChipByPlayerId(playerId);
    constexpr platform::Vec3 origin{};
    if (posCreate != origin && posDes != origin) {
      if (RazuzoChipManager::Instance) {
        if (isDoubleBet) {
          RazuzoChipManager::Instance->onDrawMoneyBetDouble(playerId, moneyBet, posCreate, posDes);
        } else {
          RazuzoChipManager::Instance->onDrawMoneyBet(playerId, moneyBet, posCreate, posDes, isInsurance);
        }
      }
      PlayerManager::Instance->stopCountDownByPlayerId(playerId);
    }
  }
  // The user's stake hides the quick bets whether or not its chips could fly.
  if (playerId == kUserId && btMoneyBetController) btMoneyBetController->onHide();
  // An insurance taken leaves nothing to insure: the panel drops the button at once, as it
  // does after every other action, instead of offering a press that does nothing.
  if (playerId == kUserId && isInsurance) refreshActionPanel();
}

void RazuzoGameState::onDealCardDraw() {
  // One deal at a time: a new deal replaces the wait for the one before.
  dealTask.stop();
  dealTask = startTask(dealCardAni(), "RazuzoGameState::dealCardAni");
}

platform::Task RazuzoGameState::dealCardAni() {
  if (RazuzoCardManager::Instance && RazuzoManager::Instance && PlayerManager::Instance) {
    const std::vector<platform::Vec3> listPosCard = PlayerManager::Instance->getPosCardAll();
    RazuzoCardManager::Instance->animationDistributeCardNew(RazuzoManager::Instance->mapUserCards, listPosCard);
    // A card manager that goes away mid-deal has nothing more to wait for, and a deal that
    // the table's clearing stopped will not end: this task must not fire on the next deal.
    // The wait is named, not a temporary of the co_await: GCC 12 destroys such temporaries
    // twice when a task is stopped at that wait.
    const std::uint64_t deal = RazuzoCardManager::Instance->dealCount();
    // Comes true only in a frame in which the deal, or the table, does something.
    auto dealt = platform::waitUntilState([deal] {
      const RazuzoCardManager* cards = RazuzoCardManager::Instance.get();
      return !cards || cards->dealCount() != deal || cards->isDistributeDone;
    });
    co_await dealt;
    if (!RazuzoCardManager::Instance || RazuzoCardManager::Instance->dealCount() != deal) co_return;
    // The dealer's points wait for its face-down card to be turned.
    for (int playerId = 0; playerId < kDealerId; ++playerId) {
      const Hand* hand = handOf(playerId);
      if (!hand || !RazuzoCardManager::Instance || !PlayerManager::Instance) continue;
      RazuzoCardManager::Instance->viewPointCard(PlayerManager::Instance->getPosCardByPlayerId(playerId),
                                                 CardHandRanking::calculateValueCardsToList(*hand), playerId,
                                                 CardHandRanking::getTypeCard(*hand));
    }
  }
  refreshActionPanel();
  if (BotController::Instance) BotController::Instance->onAutoCheckCard();
}

void RazuzoGameState::onDrawHitMoreCard(int playerId) {
  startTask(drawOneMoreCard(playerId), "RazuzoGameState::drawOneMoreCard");
}

platform::Task RazuzoGameState::drawOneMoreCard(int playerId) {
  engine().log().write("playerid:" + std::to_string(playerId) + " hit more card");
  // After a double, or a hit that busts, nothing more is allowed and the panel hides.
  if (playerId == kUserId) refreshActionPanel();
  showOneMoreCard(playerId);
  // A double takes one card: its label shows the one total once that card is up.
  if (hasDoubled(playerId) && RazuzoCardManager::Instance) RazuzoCardManager::Instance->finishHand(playerId);
  co_await platform::nextFrame();
}

void RazuzoGameState::onDrawDealerHitCard() { showOneMoreCard(kDealerId); }

void RazuzoGameState::onDrawPlayerStand(int playerId) {
  if (RazuzoAudioManager::Instance) RazuzoAudioManager::Instance->playSoundStand();
  // A hand that stands shows the total it stands on.
  if (RazuzoCardManager::Instance) RazuzoCardManager::Instance->finishHand(playerId);
  if (playerId != kUserId) return;
  engine().log().write("playerid:0 stand cards");
  refreshActionPanel();
}

void RazuzoGameState::onShowCardDealer() {
  if (RazuzoCardManager::Instance) {
    // The dealer plays only once every seat is done.
    for (int playerId = 0; playerId < kDealerId; ++playerId) RazuzoCardManager::Instance->finishHand(playerId);
    RazuzoCardManager::Instance->onShowCardDealer();
  }
  // The hole card turns: the one flip a player waits for.
  if (RazuzoAudioManager::Instance) RazuzoAudioManager::Instance->playSoundFlipCard();
}

void RazuzoGameState::onClearEndRound() {
  if (RazuzoChipManager::Instance) RazuzoChipManager::Instance->Reset();
  if (RazuzoCardManager::Instance) RazuzoCardManager::Instance->Reset();
}

void RazuzoGameState::onClickHit() {
  if (!userActionFlags()[0] || userCardOnItsWay()) return;
  if (ActionAdvice::Instance) ActionAdvice::Instance->onChoice(0);
  RazuzoManager::Instance->onPlayerHit(kUserId);
}

void RazuzoGameState::onClickStand() {
  if (!userActionFlags()[1] || userCardOnItsWay()) return;
  if (ActionAdvice::Instance) ActionAdvice::Instance->onChoice(1);
  engine().log().write("player me stand");
  RazuzoManager::Instance->onPlayerStand(kUserId);
}

void RazuzoGameState::onClickDouble() {
  if (!userActionFlags()[2] || userCardOnItsWay()) return;
  if (ActionAdvice::Instance) ActionAdvice::Instance->onChoice(2);
  RazuzoManager::Instance->onPlayerDouble(kUserId);
}

void RazuzoGameState::onClickInsurance() {
  if (!userActionFlags()[3]) return;
  if (ActionAdvice::Instance) ActionAdvice::Instance->onChoice(3);
  RazuzoManager::Instance->onPlayerInsurance(kUserId);
}

void RazuzoGameState::onClickSetting() {
  if (SettingsPanel::Instance) SettingsPanel::Instance->onShowSetting();
  // One pause at a time: the 0.7 s count from the latest opening.
  pauseTask.stop();
  pauseTask = startTask(onWaitPauseGame(), "RazuzoGameState::onWaitPauseGame");
}

platform::Task RazuzoGameState::onWaitPauseGame() {
  co_await platform::waitGameSeconds(kPauseDelaySeconds);
  // The pause belongs to the open panel: one closed within the wait leaves the game running.
  if (SettingsPanel::Instance && SettingsPanel::Instance->isShown()) engine().setTimeScale(0.0f);
}

}  // namespace razuzo
