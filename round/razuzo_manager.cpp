#include "round/razuzo_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/engine.h"
#include "round/player_manager.h"
#include "round/round_observer.h"
#include "round/round_views.h"
#include "rules/card_hand_ranking.h"
#include "rules/const.h"
#include "rules/player_ids.h"

namespace razuzo {

namespace {

constexpr int kWin = 1;
constexpr int kLose = -1;
constexpr int kMoneyReqDefault = 500;

constexpr platform::Vec3 kUserEffectScale{1.0f, 1.0f, 1.0f};
constexpr platform::Vec3 kBotEffectScale{0.6f, 0.6f, 1.0f};

bool isSeat(int playerId) { return playerId >= 0 && playerId < kSeatCount; }

template <class T>
bool contains(const std::vector<T>& items, const T& item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// Stakes and payouts stop at the largest amount rather than wrapping round to a debt.
std::int64_t addSaturating(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

// Eleven slots hold a hand; a full hand has nowhere to put another card.
bool isFull(const Hand& hand) { return CardHandRanking::totalNumberHandCards(hand) >= HAND_SLOTS; }

PlayerManager* seats() { return PlayerManager::Instance.get(); }
RoundTableView* table() { return RoundTableView::Instance.get(); }
RoundEffectsView* effects() { return RoundEffectsView::Instance.get(); }
ChipSettlementView* chips() { return ChipSettlementView::Instance.get(); }

}  // namespace

// ---- creation --------------------------------------------------------------------------

void RazuzoManager::awake() {
  // Without the sound manager the table was opened without the lobby; go there, but finish
  // setting up, since the scene change only comes at the end of the frame.
  if (!GameSound::Instance) onBackToLobby();
  Instance = selfRef(this);
  mapTaskHandle.clear();
  mapBet.clear();
  mapInsurance.clear();
  moneyReq = static_cast<std::int64_t>(engine().settings().getInt(Const::KEY_MONEY_REQ, kMoneyReqDefault));
  deckCard = DeckCard();
  mapUserCards.clear();
  listUserSelectDouble.clear();
  listUserSelectStand.clear();
  listUserSelectInsurance.clear();
}

void RazuzoManager::start() {
  gameState = GameStates::GAME_START;
  timerGameStart();
}

// ---- observers -------------------------------------------------------------------------

void RazuzoManager::addObserver(RoundObserver* observer) {
  if (observer && !contains(observers, observer)) observers.push_back(observer);
}

void RazuzoManager::removeObserver(RoundObserver* observer) { std::erase(observers, observer); }

template <class Call>
void RazuzoManager::notify(Call call) {
  // An observer may remove itself (or another) while it hears the news.
  const std::vector<RoundObserver*> listening = observers;
  for (RoundObserver* observer : listening) {
    if (contains(observers, observer)) call(*observer);
  }
}

// ---- state machine ---------------------------------------------------------------------

void RazuzoManager::setGameState(GameStates state) {
  gameState = state;
  switch (state) {
    case GameStates::GAME_START: timerGameStart(); break;
    case GameStates::DEALER_BET: timerDealerBet(); break;
    case GameStates::PLAYER_BET: timerPlayerBet(); break;
    case GameStates::DEAL_CARDS: timerDealCards(); break;
    case GameStates::CHECK_CARDS: timerCheckCards(); break;
    case GameStates::PLAYER_DRAW_ONE_MORE_CARD: timerPlayerMoreCard(); break;
    case GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN: timerDealerMoreCard(); break;
    case GameStates::SHOWDOWN: timerShowDown(); break;
    case GameStates::GAME_STOP: timerGameStop(); break;
  }
}

void RazuzoManager::runStateTask(GameStates state, platform::Task task) {
  platform::TaskRef handle = startTask(std::move(task));
  mapTaskHandle.emplace(state, handle);
}

void RazuzoManager::timerGameStart() {
  runStateTask(GameStates::GAME_START, onStartGameTask(Const::START_GAME_TIMER_TIME_IN_SECONDS));
}
void RazuzoManager::timerDealerBet() {
  runStateTask(GameStates::DEALER_BET, onDealerBetTask(Const::DEALER_BET_TIMER_TIME_IN_SECONDS));
}
void RazuzoManager::timerPlayerBet() {
  runStateTask(GameStates::PLAYER_BET, onPlayerBetTask(Const::PLAYER_BET_TIMER_TIME_IN_SECONDS));
}
void RazuzoManager::timerDealCards() {
  runStateTask(GameStates::DEAL_CARDS, onDealCardsTask(Const::DEAL_CARDS_TIMER_TIME_IN_SECONDS));
}
void RazuzoManager::timerCheckCards() {
  runStateTask(GameStates::CHECK_CARDS, onCheckCardsTask(Const::CHECK_CARDS_TIMER));
}
void RazuzoManager::timerPlayerMoreCard() {
  runStateTask(GameStates::PLAYER_DRAW_ONE_MORE_CARD,
               onPlayerMoreCardTask(Const::PLAYER_DRAW_MORE_CARD_TIMER_TIME_IN_SECONDS));
}
void RazuzoManager::timerDealerMoreCard() {
  runStateTask(GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN,
               onDealerMoreCardTask(Const::DEALER_DRAW_MORE_CARD_TIMER_TIME_IN_SECONDS));
}
void RazuzoManager::timerShowDown() {
  runStateTask(GameStates::SHOWDOWN, onShowDownTask(Const::SHOW_DOWN_TIMER_TIME_IN_SECONDS));
}
void RazuzoManager::timerGameStop() {
  runStateTask(GameStates::GAME_STOP, onGameStopTask(Const::GAME_STOP_TIMER_TIME_IN_SECONDS));
}

bool RazuzoManager::canStartRound() {
  PlayerManager* seatManager = seats();
  return seatManager && CardUtils::isCanStartGame(*seatManager);
}

void RazuzoManager::showFreeGoldOffer() {
  RoundEffectsView* popup = effects();
  if (!popup) return;
  Advertising* ads = Advertising::Instance.get();
  if (ads && ads->IsLoadedVideo()) {
    const std::string message = "You will receive " + std::to_string(Const::MONEY_REWARD_VIDEO_ADS) +
                                " gold after watching the promotional video";
    popup->onShowPopupAdReward(
        [] {
          // The popup may close after the user left the table, or after the ad controller went.
          Advertising* video = Advertising::Instance.get();
          if (!video) return;
          video->ShowRewardBasedVideo([] {
            if (PlayerManager* seatManager = PlayerManager::Instance.get()) {
              seatManager->addMoneyUser(0, Const::MONEY_REWARD_VIDEO_ADS);
            }
          });
        },
        message);
  } else {
    platform::Engine& scenes = engine();
    popup->onShowPopupAdReward([&scenes] { scenes.loadScene("lobby"); }, "You got the maximum free gold today.");
  }
}

platform::Task RazuzoManager::onStartGameTask(float timeWaitStart) {
  co_await platform::waitRealSeconds(timeWaitStart);
  if (gameState != GameStates::GAME_START) co_return;
  if (canStartRound()) {
    engine().log().write("Start game");
    setGameState(GameStates::PLAYER_BET);
    co_return;
  }
  // The offer is made once; after that the table only waits for the user's gold.
  showFreeGoldOffer();
  while (true) {
    if (canStartRound()) {
      engine().log().write("Start game");
      setGameState(GameStates::PLAYER_BET);
      co_return;
    }
    co_await platform::waitGameSeconds(0.2);
  }
}

platform::Task RazuzoManager::onDealerBetTask(float timeWaitStart) {
  co_await platform::waitRealSeconds(timeWaitStart);
  if (gameState != GameStates::DEALER_BET) co_return;
  engine().log().write("dealer bet");
  setGameState(GameStates::PLAYER_BET);
}

platform::Task RazuzoManager::onPlayerBetTask(float timeWaitStart) {
  notify([](RoundObserver& observer) { observer.onBettingOpened(); });
  if (RoundTableView* view = table()) view->onPlayerBet();
  co_await platform::waitRealSeconds(timeWaitStart);
  if (gameState != GameStates::PLAYER_BET) co_return;
  engine().log().write("Player bet");
  PlayerManager* seatManager = seats();
  if (!seatManager) co_return;  // no seats, no round
  if (mapBet.size() < static_cast<std::size_t>(kSeatCount)) {
    for (int id = 0; id < kSeatCount; ++id) {
      if (mapBet.contains(id)) continue;
      const std::int64_t amount = seatManager->subMoneyUser(id, moneyReq);
      mapBet.emplace(id, amount);
      notify([&](RoundObserver& observer) { observer.onBet(id, amount, true); });
      if (RoundTableView* view = table()) view->onDrawMoneyBet(id, amount, false, false);
    }
  }
  co_await platform::waitRealSeconds(1.0);
  setGameState(GameStates::DEAL_CARDS);
}

platform::Task RazuzoManager::onDealCardsTask(float timeWaitStart) {
  deckCard.shuffle();
  notify([&](RoundObserver& observer) { observer.onShuffled(deckCard.cards()); });
  for (int id = 0; id <= kDealerId; ++id) {
    CardUtils::giveHoleCards(deckCard, mapUserCards, id);
    CardUtils::giveHoleCards(deckCard, mapUserCards, id);
  }
  co_await platform::waitGameSeconds(0.5);
  if (RoundTableView* view = table()) view->onDealCardDraw();
  co_await platform::waitRealSeconds(timeWaitStart);
  if (gameState != GameStates::DEAL_CARDS) co_return;
  engine().log().write("deal card");
  setGameState(GameStates::CHECK_CARDS);
}

platform::Task RazuzoManager::onCheckCardsTask(float timeWaitStart) {
  co_await platform::waitRealSeconds(timeWaitStart);
  if (gameState != GameStates::CHECK_CARDS) co_return;
  engine().log().write("check card");
  if (CardHandRanking::totalPlayerBlackjack(mapUserCards) == kSeatCount) {
    setGameState(GameStates::SHOWDOWN);
  } else {
    setGameState(GameStates::PLAYER_DRAW_ONE_MORE_CARD);
  }
}

bool RazuzoManager::isSeatFinished(int playerId) const {
  if (contains(listUserSelectDouble, playerId) || contains(listUserSelectStand, playerId)) return true;
  const Hand& hand = mapUserCards.at(playerId);
  return CardHandRanking::isBlackjackCardHand(hand) || CardHandRanking::isBustCard(hand);
}

platform::Task RazuzoManager::onPlayerMoreCardTask(float timeWaitStart) {
  engine().log().write("player more card");
  while (true) {
    if (gameState != GameStates::PLAYER_DRAW_ONE_MORE_CARD) {
      setGameState(GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN);
      co_return;
    }
    // No time limit: the phase lasts until the user, too, is done.
    co_await platform::waitRealSeconds(timeWaitStart);
    int finished = 0;
    for (int id = 0; id < kSeatCount; ++id) {
      if (isSeatFinished(id)) ++finished;
    }
    if (finished == kSeatCount) gameState = GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN;
  }
}

platform::Task RazuzoManager::onDealerMoreCardTask(float timeWaitStart) {
  co_await platform::waitRealSeconds(timeWaitStart);
  notify([](RoundObserver& observer) { observer.onReveal(); });
  if (RoundTableView* view = table()) view->onShowCardDealer();
  co_await platform::waitGameSeconds(1.0);
  if (HandPointView* points = HandPointView::Instance.get()) {
    const Hand& dealer = mapUserCards.at(kDealerId);
    const platform::Vec3 where = seats() ? seats()->getPosCardByPlayerId(kDealerId) : platform::Vec3{};
    points->viewPointCard(where, CardHandRanking::calculateValueCardsToList(dealer), kDealerId,
                          CardHandRanking::getTypeCard(dealer));
  }
  co_await platform::waitGameSeconds(1.5);
  while (true) {
    Hand& dealer = mapUserCards.at(kDealerId);
    if (!CardUtils::isDealerHitCard(mapUserCards) || isFull(dealer)) {
      // Written when the dealer stops drawing.
      engine().log().write("dealer more card");
      setGameState(GameStates::SHOWDOWN);
      co_return;
    }
    const std::optional<Card> card = deckCard.getCard();
    dealer[CardHandRanking::totalNumberHandCards(dealer)] = card;
    notify([&](RoundObserver& observer) { observer.onDealerDraw(card); });
    if (RoundTableView* view = table()) view->onDrawDealerHitCard();
    co_await platform::waitGameSeconds(2.0);
  }
}

void RazuzoManager::credit(int playerId, std::int64_t amount) {
  PlayerManager* seatManager = seats();
  if (!seatManager) return;
  const std::int64_t before = seatManager->getUserByPlayerId(playerId).money;
  seatManager->addMoneyUser(playerId, amount);
  // What the seat really gained, so that the books balance even where a credit is capped.
  const std::int64_t credited = seatManager->getUserByPlayerId(playerId).money - before;
  notify([&](RoundObserver& observer) { observer.onCredit(playerId, credited); });
}

platform::Task RazuzoManager::onShowDownTask(float timeWaitStart) {
  co_await platform::waitGameSeconds(1.0);
  const CardUtils::ResultMap bets = CardUtils::calResultShowDownAll(mapUserCards, mapBet);
  const CardUtils::ResultMap insurances =
      CardUtils::calResultShowDownInsurance(mapUserCards, listUserSelectInsurance, mapInsurance);

  if (RoundEffectsView* shown = effects(); shown && seats()) {
    for (const auto& [id, outcome] : bets) {
      const platform::Vec3 where = seats()->getPosPlayerByPlayerId(id);
      const platform::Vec3 scale = id == 0 ? kUserEffectScale : kBotEffectScale;
      if (outcome.result == kWin) {
        shown->startAniWin(where, scale);
      } else if (outcome.result == kLose) {
        shown->startAniLose(where, scale);
      } else {
        shown->startAniDraw(where, scale);
      }
    }
  }
  co_await platform::waitGameSeconds(1.5);

  for (const auto& [id, outcome] : bets) {
    if (outcome.result != kWin) continue;
    if (ChipSettlementView* flights = chips()) {
      flights->onPayUserWin(id, outcome.moneyPay);
      flights->onPayEndBetChip(id, false);
    }
    credit(id, addSaturating(mapBet.at(id), outcome.moneyPay));
  }
  co_await platform::waitGameSeconds(0.5);

  for (const auto& [id, outcome] : insurances) {
    if (outcome.result != kWin) continue;
    if (ChipSettlementView* flights = chips()) {
      flights->onPayUserWin(id, outcome.moneyPay);
      flights->onPayEndBetChip(id, true);
    }
    credit(id, addSaturating(mapInsurance.at(id), outcome.moneyPay));
  }
  co_await platform::waitGameSeconds(1.5);

  // A lost stake was taken when it was placed: only its chips move.
  if (ChipSettlementView* flights = chips()) {
    for (const auto& [id, outcome] : bets) {
      if (outcome.result == kLose) flights->onPayUserLose(id, mapBet.at(id), false);
    }
    for (const auto& [id, outcome] : insurances) {
      if (outcome.result == kLose) flights->onPayUserLose(id, mapInsurance.at(id), true);
    }
  }
  co_await platform::waitGameSeconds(1.0);

  for (const auto& [id, outcome] : bets) {
    if (outcome.result == kWin || outcome.result == kLose) continue;
    if (ChipSettlementView* flights = chips()) flights->onPayEndBetChip(id, false);
    credit(id, mapBet.at(id));
  }
  notify([&](RoundObserver& observer) { observer.onSettled(bets, insurances); });

  co_await platform::waitRealSeconds(timeWaitStart);
  if (gameState == GameStates::SHOWDOWN) {
    engine().log().write("show down");
    setGameState(GameStates::GAME_STOP);
  }
}

platform::Task RazuzoManager::onGameStopTask(float timeWaitStart) {
  // Even a wait of 0 s returns to the main loop first, so the reset below always comes after
  // this task's handle was recorded.
  co_await platform::waitRealSeconds(timeWaitStart);
  if (gameState != GameStates::GAME_STOP) co_return;
  ++countRoundNotAd;
  Advertising* ads = Advertising::Instance.get();
  PlayerManager* seatManager = seats();
  if (ads && seatManager && seatManager->getUserByPlayerId(0).money > moneyReq && ads->isInterstitialLoaded() &&
      countRoundNotAd >= Const::countMaxShowAd) {
    isShowingAd = true;
    countRoundNotAd = 0;
    ads->ShowInterstitial();
    // An advertisement that closed at once must not leave the game frozen.
    if (isShowingAd) engine().setTimeScale(0.0f);
    while (isShowingAd) co_await platform::endOfFrame();
  }
  ResetRound();
  engine().log().write("stop game");
  setGameState(GameStates::GAME_START);
}

void RazuzoManager::ResetRound() {
  mapTaskHandle.clear();
  mapBet.clear();
  mapInsurance.clear();
  deckCard = DeckCard();
  mapUserCards.clear();
  if (RoundTableView* view = table()) view->onClearEndRound();
  listUserSelectDouble.clear();
  listUserSelectStand.clear();
  listUserSelectInsurance.clear();
  if (RoundEffectsView* shown = effects()) shown->Reset();
}

void RazuzoManager::onCloseAd() {
  isShowingAd = false;
  engine().setTimeScale(1.0f);
}

void RazuzoManager::onBackToLobby() { engine().loadScene("lobby"); }

// ---- player actions --------------------------------------------------------------------

RoundActionState RazuzoManager::actionState() const {
  return RoundActionState{mapUserCards, listUserSelectDouble, listUserSelectStand, listUserSelectInsurance};
}

std::int64_t RazuzoManager::betOf(int playerId) const {
  const auto found = mapBet.find(playerId);
  return found == mapBet.end() ? 0 : found->second;
}

std::array<bool, 4> RazuzoManager::allowedActions(int playerId) const {
  PlayerManager* seatManager = seats();
  // Before the deal there is no hand to judge, so nothing is allowed.
  if (!seatManager || !isSeat(playerId) || !mapUserCards.contains(playerId) || !mapUserCards.contains(kDealerId)) {
    return {};
  }
  return CardUtils::getAlowUserAction(playerId, betOf(playerId), seatManager->getUserByPlayerId(playerId),
                                      actionState());
}

void RazuzoManager::onPlayerBet(int playerId, std::int64_t moneyBet) {
  if (gameState != GameStates::PLAYER_BET) return;
  PlayerManager* seatManager = seats();
  if (!seatManager || !isSeat(playerId)) return;
  // One bet per seat and round: a second one would take money that no chip stands for.
  if (mapBet.contains(playerId)) return;
  const std::int64_t amount = seatManager->subMoneyUser(playerId, moneyBet);
  mapBet.emplace(playerId, amount);
  notify([&](RoundObserver& observer) { observer.onBet(playerId, amount, false); });
  if (RoundTableView* view = table()) view->onDrawMoneyBet(playerId, amount, false, false);
  if (mapBet.size() == static_cast<std::size_t>(kSeatCount)) setGameState(GameStates::DEAL_CARDS);
}

void RazuzoManager::onPlayerHit(int playerId) {
  if (gameState != GameStates::PLAYER_DRAW_ONE_MORE_CARD) return;
  if (!allowedActions(playerId)[0]) return;
  Hand& hand = mapUserCards.at(playerId);
  // Eleven low cards can still total 21 and allow a hit, but there is no slot left.
  if (isFull(hand)) return;
  const std::optional<Card> card = deckCard.getCard();
  hand[CardHandRanking::totalNumberHandCards(hand)] = card;
  notify([&](RoundObserver& observer) { observer.onHit(playerId, card); });
  if (RoundTableView* view = table()) view->onDrawHitMoreCard(playerId);
}

void RazuzoManager::onPlayerStand(int playerId) {
  if (gameState != GameStates::PLAYER_DRAW_ONE_MORE_CARD) return;
  if (!allowedActions(playerId)[1]) return;
  listUserSelectStand.push_back(playerId);
  notify([&](RoundObserver& observer) { observer.onStand(playerId); });
  if (RoundTableView* view = table()) view->onDrawPlayerStand(playerId);
}

void RazuzoManager::onPlayerDouble(int playerId) {
  if (gameState != GameStates::PLAYER_DRAW_ONE_MORE_CARD) return;
  const std::int64_t bet = betOf(playerId);
  if (!allowedActions(playerId)[2]) return;
  Hand& hand = mapUserCards.at(playerId);
  // A double is a bet on one more card; with no slot for it, nothing is doubled.
  if (isFull(hand)) return;
  listUserSelectDouble.push_back(playerId);
  const std::optional<Card> card = deckCard.getCard();
  hand[CardHandRanking::totalNumberHandCards(hand)] = card;
  if (RoundTableView* view = table()) view->onDrawHitMoreCard(playerId);
  mapBet[playerId] = addSaturating(bet, bet);
  const std::int64_t amount = seats()->subMoneyUser(playerId, bet);
  notify([&](RoundObserver& observer) { observer.onDouble(playerId, amount, card); });
  if (RoundTableView* view = table()) view->onDrawMoneyBet(playerId, amount, false, true);
}

void RazuzoManager::onPlayerInsurance(int playerId) {
  if (gameState != GameStates::PLAYER_DRAW_ONE_MORE_CARD) return;
  const std::int64_t bet = betOf(playerId);
  if (!allowedActions(playerId)[3]) return;
  listUserSelectInsurance.push_back(playerId);
  const std::int64_t insurance = bet / 2;
  mapInsurance.emplace(playerId, insurance);
  const std::int64_t amount = seats()->subMoneyUser(playerId, insurance);
  notify([&](RoundObserver& observer) { observer.onInsurance(playerId, amount); });
  if (RoundTableView* view = table()) view->onDrawMoneyBet(playerId, amount, true, false);
}

}  // namespace razuzo
