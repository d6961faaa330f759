#include "app/auto_player.h"

#include <limits>
#include <vector>

#include "platform/button.h"
#include "platform/engine.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_views.h"
#include "rules/card_hand_ranking.h"
#include "rules/const.h"
#include "shell/lobby_manager.h"
#include "table/controller/razuzo_game_state.h"
#include "table/effects/razuzo_animation_manager.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"
#include "table/panels/popup_notice_controller.h"

namespace razuzo {

namespace {

using platform::GameObject;

bool shown(const platform::Animator* animator, const char* parameter) {
  return animator && animator->getBool(parameter);
}

bool visible(const GameObject* button) { return button && button->activeInHierarchy(); }

PopupNoticeController* notice() {
  if (!RazuzoAnimationManager::Instance || !RazuzoAnimationManager::Instance->popupNotice) return nullptr;
  return RazuzoAnimationManager::Instance->popupNotice->getComponent<PopupNoticeController>();
}

BtMoneyBetController* betPanel() {
  return RazuzoGameState::Instance ? RazuzoGameState::Instance->btMoneyBetController : nullptr;
}

bool inState(GameStates state) { return RazuzoManager::Instance && RazuzoManager::Instance->getGameState() == state; }

PopupNoticeController* lobbyNotice() {
  LobbyManager* lobby = LobbyManager::Instance.get();
  if (!lobby || !lobby->popupNotice) return nullptr;
  return lobby->popupNotice->getComponent<PopupNoticeController>();
}

bool lobbyNoticeShown() {
  PopupNoticeController* popup = lobbyNotice();
  return popup && popup->isShown();
}

std::int64_t lobbyGold() { return LobbyManager::Instance ? LobbyManager::Instance->userMeInfo.money : 0; }

bool brokeAtTable() {
  return PlayerManager::Instance && PlayerManager::Instance->getUserByPlayerId(0).money <= 0 &&
         inState(GameStates::GAME_START);
}

bool videoReady() { return Advertising::Instance && Advertising::Instance->IsLoadedVideo(); }

const std::string& kNoVideoText = Const::NO_VIDEO_READY;
// The advertising stand-in's video, and its close button.
constexpr const char* kVideoPath = "AdmodManager/ad_video";
constexpr const char* kVideoClosePath = "AdmodManager/ad_video/picture/close";
constexpr int kCloseVideoEarlyPercent = 20;
// Now and then, as the betting opens, the user leaves for the lobby and comes back.
constexpr int kLeavePercent = 2;
// How long the user waits for a video to load, or for a started one to pay, before
// deciding that no gold is coming.
constexpr double kVideoPatienceSeconds = 90.0;
// A broke user left waiting at the table (a video that never paid) goes back to the lobby.
constexpr double kBrokeTablePatienceSeconds = 60.0;

}  // namespace

void AutoPlayer::start() { startTask(play(), "AutoPlayer::play"); }

float AutoPlayer::humanDelay(float from, float to) { return engine().random().range(from, to); }

void AutoPlayer::press(GameObject* button) {
  if (!button) return;
  // Through the input step, as a finger would.
  engine().queueInput([target = button->ref()] {
    if (GameObject* object = target.get()) {
      if (auto* control = object->getComponent<platform::Button>()) control->click();
    }
  });
}

namespace {

bool betting() {
  BtMoneyBetController* panel = betPanel();
  return panel && shown(panel->animaControl, "isShow") && inState(GameStates::PLAYER_BET);
}

bool acting() {
  return BtUserActionController::Instance &&
         shown(BtUserActionController::Instance->getComponent<platform::Animator>(), "isShow") &&
         inState(GameStates::PLAYER_DRAW_ONE_MORE_CARD);
}

bool noticeShown() {
  PopupNoticeController* popup = notice();
  return popup && popup->isShown();
}

}  // namespace

platform::Task AutoPlayer::play() {
  double brokeSince = -1.0;
  bool videoOnScreen = false;
  const platform::Clock& clock = engine().clock();
  // The user looks at the table again whenever it shows something to answer: a video come or
  // gone, the gold run out or back, the lobby, a notice, the bets or the actions up, or a broke
  // wait that has lasted too long.
  const auto somethingToDo = [&] {
    return visible(engine().find(kVideoPath)) != videoOnScreen || brokeAtTable() != (brokeSince >= 0.0) ||
           LobbyManager::Instance || noticeShown() || betting() || acting() ||
           (brokeSince >= 0.0 && clock.realTime() - brokeSince > kBrokeTablePatienceSeconds);
  };
  while (!outOfGold_) {
    co_await platform::waitUntilState(somethingToDo, brokeSince >= 0.0 ? brokeSince + kBrokeTablePatienceSeconds
                                                                       : std::numeric_limits<double>::infinity());
    const double now = clock.realTime();
    // A rewarded video: now and then the user loses patience and closes it early.
    const bool video = visible(engine().find(kVideoPath));
    if (video && !videoOnScreen && engine().random().range(0, 100) < kCloseVideoEarlyPercent) {
      co_await platform::waitRealSeconds(humanDelay(0.8f, 2.5f));
      press(engine().find(kVideoClosePath));
    }
    videoOnScreen = video;
    if (!brokeAtTable()) {
      brokeSince = -1.0;
    } else if (brokeSince < 0.0) {
      brokeSince = now;
    }
    if (LobbyManager::Instance) {
      co_await visitLobby();
    } else if (noticeShown()) {
      co_await closeNotice();
    } else if (betting()) {
      co_await bet();
    } else if (acting()) {
      co_await act();
    } else if (brokeSince >= 0.0 && now - brokeSince > kBrokeTablePatienceSeconds) {
      co_await leaveTable();
      brokeSince = -1.0;
    }
  }
}

platform::Task AutoPlayer::visitLobby() {
  co_await platform::waitRealSeconds(humanDelay(0.8f, 2.0f));
  if (!LobbyManager::Instance) co_return;
  if (lobbyNoticeShown()) co_await closeLobbyNotice();
  // Now and then another table takes the user's fancy.
  if (engine().random().range(0, 100) < 35) {
    const int choice = engine().random().range(0, static_cast<int>(LobbyManager::Instance->listChoseCity.size()));
    press(engine().find("canvas/panel_city/bt_city_" + std::to_string(choice)));
    co_await platform::waitRealSeconds(humanDelay(0.5f, 1.2f));
  }
  if (lobbyGold() <= 0) co_await takeFreeGold();
  if (outOfGold_ || !LobbyManager::Instance) co_return;
  press(engine().find("canvas/bt_play"));
  // Off to the table, or a notice to read.
  co_await platform::waitUntilState([] { return !LobbyManager::Instance || lobbyNoticeShown(); });
}

platform::Task AutoPlayer::takeFreeGold() {
  if (!Advertising::Instance) {
    // Without any advertising in the build there is no video to watch; the headless user
    // is given what one would pay, so that a long run goes on.
    if (LobbyManager* lobby = LobbyManager::Instance.get()) {
      lobby->addMoneyUser(Const::MONEY_REWARD_VIDEO_ADS);
      engine().log().write("autoplay: no advertising, granted the gold of a rewarded video");
    }
    co_return;
  }
  const double asked = engine().clock().realTime();
  co_await platform::waitUntilState(
      [this, asked] {
        return videoReady() || !LobbyManager::Instance || engine().clock().realTime() - asked > kVideoPatienceSeconds;
      },
      asked + kVideoPatienceSeconds);
  if (!LobbyManager::Instance) co_return;
  press(engine().find("canvas/bt_free_gold"));
  co_await platform::waitUntilState([] { return !LobbyManager::Instance || lobbyNoticeShown(); });
  PopupNoticeController* popup = lobbyNotice();
  if (!popup) co_return;
  const bool refused = popup->tx_msg && popup->tx_msg->text == kNoVideoText;
  // Closing the offer starts the video.
  co_await closeLobbyNotice();
  if (!refused) {
    const double started = engine().clock().realTime();
    co_await platform::waitUntilState(
        [this, started] {
          return lobbyGold() > 0 || !LobbyManager::Instance ||
                 engine().clock().realTime() - started > kVideoPatienceSeconds;
        },
        started + kVideoPatienceSeconds);
  }
  if (LobbyManager::Instance && lobbyGold() <= 0) {
    outOfGold_ = true;
    engine().log().write("autoplay: no gold and no free gold to be had");
    if (onOutOfGold) onOutOfGold();
  }
}

platform::Task AutoPlayer::closeLobbyNotice() {
  co_await platform::waitRealSeconds(humanDelay(0.8f, 2.0f));
  if (PopupNoticeController* popup = lobbyNotice(); popup && popup->isShown()) {
    press(popup->gameObject().find("bt_close"));
  }
  co_await platform::waitUntilState([] { return !lobbyNoticeShown(); });
}

platform::Task AutoPlayer::leaveTable() {
  press(engine().find("canvas/setting"));
  co_await platform::waitRealSeconds(humanDelay(1.0f, 2.0f));
  press(engine().find("popups/panel_setting/exit"));
  co_await platform::waitRealSeconds(humanDelay(0.6f, 1.5f));
  press(engine().find("popups/panel_setting/confirm_leave/bt_leave"));
  co_await platform::waitUntilState([] { return !RazuzoManager::Instance || LobbyManager::Instance; });
}

platform::Task AutoPlayer::closeNotice() {
  co_await platform::waitRealSeconds(humanDelay(0.8f, 2.0f));
  if (PopupNoticeController* popup = notice(); popup && popup->isShown()) {
    press(popup->gameObject().find("bt_close"));
  }
  co_await platform::waitUntilState([] { return !noticeShown(); });
}

platform::Task AutoPlayer::bet() {
  if (engine().random().range(0, 100) < kLeavePercent) {
    co_await leaveTable();
    co_return;
  }
  // Now and then the user looks away and the minimum bet is placed for them.
  if (engine().random().range(0, 100) < 15) {
    co_await platform::waitUntilState([] { return !inState(GameStates::PLAYER_BET); });
    co_return;
  }
  co_await platform::waitRealSeconds(humanDelay(0.6f, 4.5f));
  BtMoneyBetController* panel = betPanel();
  if (!panel || !shown(panel->animaControl, "isShow") || !inState(GameStates::PLAYER_BET)) co_return;
  std::vector<GameObject*> choices;
  for (GameObject* button : {panel->bt_money_small, panel->bt_money_normal, panel->bt_money_big}) {
    if (visible(button)) choices.push_back(button);
  }
  // All in is a rare mood.
  const bool allIn = choices.empty() || engine().random().range(0, 100) < 8;
  press(allIn ? panel->bt_money_all
              : choices[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(choices.size())))]);
  co_await platform::waitUntilState([] { return !inState(GameStates::PLAYER_BET); });
}

platform::Task AutoPlayer::act() {
  co_await platform::waitRealSeconds(humanDelay(0.4f, 2.2f));
  if (!RazuzoManager::Instance || !BtUserActionController::Instance ||
      !inState(GameStates::PLAYER_DRAW_ONE_MORE_CARD)) {
    co_return;
  }
  const auto allowed = RazuzoManager::Instance->allowedActions(0);
  const BtUserActionController& actions = *BtUserActionController::Instance;
  const auto& hand = RazuzoManager::Instance->mapUserCards.at(0);
  const std::vector<int> totals = CardHandRanking::calculateValueCardsToList(hand);
  const bool strong = totals.back() >= 17;
  // Weights: hit, stand, double, insurance — random, but with a player's sense of the hand.
  const std::array<GameObject*, 4> buttons{actions.bt_Hit, actions.bt_Stand, actions.bt_Double, actions.bt_Insurance};
  const std::array<int, 4> weights{strong ? 1 : 6, strong ? 6 : 2, 2, 4};
  int total = 0;
  for (std::size_t i = 0; i < 4; ++i) total += allowed[i] && visible(buttons[i]) ? weights[i] : 0;
  if (total == 0) {
    co_await platform::nextFrame();
    co_return;
  }
  int pick = engine().random().range(0, total);
  for (std::size_t i = 0; i < 4; ++i) {
    if (!allowed[i] || !visible(buttons[i])) continue;
    if (pick < weights[i]) {
      press(buttons[i]);
      break;
    }
    pick -= weights[i];
  }
  // Let the press land and the panel catch up before deciding again.
  co_await platform::waitRealSeconds(0.1);
}

}  // namespace razuzo
