#include "round/razuzo_manager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "round/free_gold_offer.h"
#include "round/player_manager.h"
#include "round/round_observer.h"
#include "round/round_story.h"
#include "round/round_views.h"
#include "rules/card_hand_ranking.h"
#include "rules/const.h"
#include "rules/player_ids.h"
#include "rules/user.h"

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

// The stored minimum bet. Nothing in the game writes it, so whatever is there was put there by
// hand: a value that is not a whole number is left for its owner to see, and a bet of
// nothing would let a round go by without a stake.
std::int64_t readMoneyReq(platform::Engine& engine) {
  const std::optional<std::int64_t> stored = engine.settings().getInt64(Const::KEY_MONEY_REQ, kMoneyReqDefault);
  if (!stored) {
    engine.log().write(Const::KEY_MONEY_REQ + ": stored value is not a whole number, using " +
                       std::to_string(kMoneyReqDefault));
    return kMoneyReqDefault;
  }
  if (*stored < 1) {
    engine.log().write(Const::KEY_MONEY_REQ + ": stored " + std::to_string(*stored) + " is below 1, using 1");
    return 1;
  }
  return *stored;
}

// An interstitial or a rewarded video covers the table, which does not go on under it.
bool fullScreenAdUp() {
  const Advertising* ads = Advertising::Instance.get();
  return ads && ads->isFullScreenAdShown();
}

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
  // The journal hears every round first, so the entry it keeps is whole when others hear.
  journal_.round = this;
  addObserver(&journal_);
  mapBet.clear();
  mapInsurance.clear();
  moneyReq = readMoneyReq(engine());
  deckCard = DeckCard();
  mapUserCards.clear();
  listUserSelectDouble.clear();
  listUserSelectStand.clear();
  listUserSelectInsurance.clear();
}

void RazuzoManager::start() { setGameState(GameStates::GAME_START); }

void RazuzoManager::onDestroy() {
  // However the table ends, the round's money is settled before it goes.
  settleOnLeave();
  ads_.abandon();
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

namespace {

constexpr unsigned bit(GameStates state) { return 1u << static_cast<unsigned>(state); }

// Which states may follow each, indexed by state: a round bets (the dealer's bet may come
// first), deals and checks the cards, then the seats and the dealer draw, or five
// blackjacks go straight to the showdown; the stop leads to the next round's start.
constexpr std::array<unsigned, 9> kNextStates{
    bit(GameStates::DEALER_BET) | bit(GameStates::PLAYER_BET),               // GAME_START
    bit(GameStates::PLAYER_BET),                                             // DEALER_BET
    bit(GameStates::DEAL_CARDS),                                             // PLAYER_BET
    bit(GameStates::CHECK_CARDS),                                            // DEAL_CARDS
    bit(GameStates::PLAYER_DRAW_ONE_MORE_CARD) | bit(GameStates::SHOWDOWN),  // CHECK_CARDS
    bit(GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN),                          // PLAYER_DRAW_ONE_MORE_CARD
    bit(GameStates::SHOWDOWN),                                               // DEALER_DRAW_CARD_OR_SHOW_DOWN
    bit(GameStates::GAME_STOP),                                              // SHOWDOWN
    bit(GameStates::GAME_START),                                             // GAME_STOP
};

}  // namespace

bool RazuzoManager::mayFollow(GameStates from, GameStates to) {
  return (kNextStates.at(static_cast<std::size_t>(from)) & bit(to)) != 0;
}

void RazuzoManager::setGameState(GameStates state) {
  // The first state of the table is its start; after that the round keeps to its graph.
  if (states.entered() && !mayFollow(states.state(), state)) {
    engine().log().write(std::string("round: ") + toString(states.state()) + " may not be followed by " +
                         toString(state));
  }
  using Maker = platform::Task (RazuzoManager::*)(float);
  struct Timer {
    Maker task;
    float seconds;
  };
  // Indexed by state; the task's argument is the state's time.
  static const std::array<Timer, 9> timers{{
      {&RazuzoManager::onStartGameTask, Const::START_GAME_TIMER_TIME_IN_SECONDS},
      {&RazuzoManager::onDealerBetTask, Const::DEALER_BET_TIMER_TIME_IN_SECONDS},
      {&RazuzoManager::onPlayerBetTask, Const::PLAYER_BET_TIMER_TIME_IN_SECONDS},
      {&RazuzoManager::onDealCardsTask, Const::DEAL_CARDS_TIMER_TIME_IN_SECONDS},
      {&RazuzoManager::onCheckCardsTask, Const::CHECK_CARDS_TIMER},
      {&RazuzoManager::onPlayerMoreCardTask, Const::PLAYER_DRAW_MORE_CARD_TIMER_TIME_IN_SECONDS},
      {&RazuzoManager::onDealerMoreCardTask, Const::DEALER_DRAW_MORE_CARD_TIMER_TIME_IN_SECONDS},
      {&RazuzoManager::onShowDownTask, Const::SHOW_DOWN_TIMER_TIME_IN_SECONDS},
      {&RazuzoManager::onGameStopTask, Const::GAME_STOP_TIMER_TIME_IN_SECONDS},
  }};
  const Timer& timer = timers.at(static_cast<std::size_t>(state));
  states.enter(state, (this->*timer.task)(timer.seconds));
}

void RazuzoManager::timerGameStart() { setGameState(GameStates::GAME_START); }
void RazuzoManager::timerDealerBet() { setGameState(GameStates::DEALER_BET); }
void RazuzoManager::timerPlayerBet() { setGameState(GameStates::PLAYER_BET); }
void RazuzoManager::timerDealCards() { setGameState(GameStates::DEAL_CARDS); }
void RazuzoManager::timerCheckCards() { setGameState(GameStates::CHECK_CARDS); }
void RazuzoManager::timerPlayerMoreCard() { setGameState(GameStates::PLAYER_DRAW_ONE_MORE_CARD); }
void RazuzoManager::timerDealerMoreCard() { setGameState(GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN); }
void RazuzoManager::timerShowDown() { setGameState(GameStates::SHOWDOWN); }
void RazuzoManager::timerGameStop() { setGameState(GameStates::GAME_STOP); }

bool RazuzoManager::canStartRound() {
  PlayerManager* seatManager = seats();
  return seatManager && CardUtils::isCanStartGame(*seatManager);
}

platform::Task RazuzoManager::onStartGameTask(float timeWaitStart) {
  // Sealed before any bet, so the table can show the commitment while the seats decide.
  shuffle_.open(engine().settings(), journal_.roundNumber());
  co_await platform::waitRealSeconds(timeWaitStart);
  if (!canStartRound()) {
    // A user without gold is offered it, again and again, until the round can start.
    FreeGoldOffer offer(engine());
    offer.show();
    while (!canStartRound()) {
      offer.poll();
      co_await platform::waitGameSeconds(0.2);
    }
  }
  // The reward of a video comes at its end, while it is still on screen: betting opens
  // once the player has closed it.
  if (fullScreenAdUp()) {
    auto closed = platform::waitUntil([] { return !fullScreenAdUp(); });
    co_await closed;
  }
  engine().log().write("Start game");
  setGameState(GameStates::PLAYER_BET);
}

platform::Task RazuzoManager::onDealerBetTask(float timeWaitStart) {
  co_await platform::waitRealSeconds(timeWaitStart);
  engine().log().write("dealer bet");
  setGameState(GameStates::PLAYER_BET);
}

platform::Task RazuzoManager::onPlayerBetTask(float timeWaitStart) {
  notify([](RoundObserver& observer) { observer.onBettingOpened(); });
  if (RoundTableView* view = table()) view->onPlayerBet();
  co_await platform::waitRealSeconds(timeWaitStart);
  // Had the fifth bet come earlier, the deal would have ended this task already.
  engine().log().write("Player bet");
  PlayerManager* seatManager = seats();
  if (!seatManager) co_return;  // no seats, no round
  for (int id = 0; id < kSeatCount; ++id) {
    if (mapBet.contains(id)) continue;
    const std::int64_t amount = seatManager->subMoneyUser(id, moneyReq);
    mapBet.emplace(id, amount);
    notify([&](RoundObserver& observer) { observer.onBet(id, amount, true); });
    if (id == 0) keepRound();
    if (RoundTableView* view = table()) view->onDrawMoneyBet(id, amount, false, false);
  }
  co_await platform::waitRealSeconds(1.0);
  setGameState(GameStates::DEAL_CARDS);
}

platform::Task RazuzoManager::onDealCardsTask(float timeWaitStart) {
  shuffle_.deal(deckCard);
  shuffle_.reveal();
  notify([&](RoundObserver& observer) { observer.onShuffled(deckCard.cards()); });
  for (int id = 0; id <= kDealerId; ++id) {
    CardUtils::giveHoleCards(deckCard, mapUserCards, id);
    CardUtils::giveHoleCards(deckCard, mapUserCards, id);
  }
  keepRound();
  co_await platform::waitGameSeconds(0.5);
  if (RoundTableView* view = table()) view->onDealCardDraw();
  co_await platform::waitRealSeconds(timeWaitStart);
  engine().log().write("deal card");
  setGameState(GameStates::CHECK_CARDS);
}

platform::Task RazuzoManager::onCheckCardsTask(float timeWaitStart) {
  co_await platform::waitRealSeconds(timeWaitStart);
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
    // No time limit: the phase lasts until the user, too, is done.
    co_await platform::waitRealSeconds(timeWaitStart);
    int finished = 0;
    for (int id = 0; id < kSeatCount; ++id) {
      if (isSeatFinished(id)) ++finished;
    }
    if (finished == kSeatCount) {
      setGameState(GameStates::DEALER_DRAW_CARD_OR_SHOW_DOWN);
      co_return;
    }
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
      if (HandPointView* points = HandPointView::Instance.get()) points->finishHand(kDealerId);
      // Written when the dealer stops drawing.
      engine().log().write("dealer more card");
      setGameState(GameStates::SHOWDOWN);
      co_return;
    }
    const std::optional<Card> card = deckCard.getCard();
    dealer[CardHandRanking::totalNumberHandCards(dealer)] = card;
    notify([&](RoundObserver& observer) { observer.onDealerDraw(card); });
    keepRound();
    if (RoundTableView* view = table()) view->onDrawDealerHitCard();
    co_await platform::waitGameSeconds(2.0);
  }
}

std::int64_t RazuzoManager::roundNet(int playerId, const UserResult& bet,
                                     const CardUtils::ResultMap& insurances) const {
  // A lost stake was taken when it was placed; a won one pays its winnings; a draw nothing.
  const auto stakeOutcome = [](const UserResult& result, std::int64_t stake) -> std::int64_t {
    if (result.result == kWin) return result.moneyPay;
    if (result.result == kLose) return -stake;
    return 0;
  };
  std::int64_t net = stakeOutcome(bet, betOf(playerId));
  for (const auto& [id, insurance] : insurances) {
    if (id != playerId) continue;
    const auto stake = mapInsurance.find(id);
    net = addSaturating(net, stakeOutcome(insurance, stake == mapInsurance.end() ? 0 : stake->second));
  }
  return net;
}

void RazuzoManager::credit(int playerId, std::int64_t amount) {
  PlayerManager* seatManager = seats();
  if (!seatManager) return;
  const std::int64_t before = seatManager->getUserByPlayerId(playerId).money;
  seatManager->addMoneyUser(playerId, amount);
  // What the seat really gained, so that the books balance even where a credit is capped.
  const std::int64_t credited = seatManager->getUserByPlayerId(playerId).money - before;
  notify([&](RoundObserver& observer) { observer.onCredit(playerId, credited); });
  if (playerId == 0) keepRound();
}

void RazuzoManager::creditBet(int playerId, std::int64_t amount) {
  if (!paidBets.insert(playerId).second) return;
  credit(playerId, amount);
}

void RazuzoManager::creditInsurance(int playerId, std::int64_t amount) {
  if (!paidInsurances.insert(playerId).second) return;
  credit(playerId, amount);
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
      shown->showSeatResult(id, where, roundNet(id, outcome, insurances));
    }
  }
  for (const auto& [id, outcome] : bets) {
    if (id != 0 || !GameSound::Instance) continue;
    const auto hand = mapUserCards.find(0);
    const bool blackjack = hand != mapUserCards.end() && CardHandRanking::isBlackjackCardHand(hand->second);
    GameSound::Instance->onUserResult(outcome.result, blackjack);
  }
  co_await platform::waitGameSeconds(1.5);

  for (const auto& [id, outcome] : bets) {
    if (outcome.result != kWin) continue;
    if (ChipSettlementView* flights = chips()) {
      flights->onPayUserWin(id, outcome.moneyPay);
      flights->onPayEndBetChip(id, false);
    }
    creditBet(id, addSaturating(mapBet.at(id), outcome.moneyPay));
  }
  co_await platform::waitGameSeconds(0.5);

  for (const auto& [id, outcome] : insurances) {
    if (outcome.result != kWin) continue;
    if (ChipSettlementView* flights = chips()) {
      flights->onPayUserWin(id, outcome.moneyPay);
      flights->onPayEndBetChip(id, true);
    }
    creditInsurance(id, addSaturating(mapInsurance.at(id), outcome.moneyPay));
  }
  co_await platform::waitGameSeconds(1.5);

  // A lost stake was taken when it was placed: only its chips move.
  for (const auto& [id, outcome] : bets) {
    if (outcome.result == kLose) paidBets.insert(id);
  }
  for (const auto& [id, outcome] : insurances) {
    if (outcome.result == kLose) paidInsurances.insert(id);
  }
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
    creditBet(id, mapBet.at(id));
  }
  notify([&](RoundObserver& observer) { observer.onSettled(bets, insurances); });
  if (PlayerManager* seatManager = seats()) ledger_.settle(seatManager->getUserByPlayerId(0), journal_.finishedEntry());

  co_await platform::waitRealSeconds(timeWaitStart);
  engine().log().write("show down");
  setGameState(GameStates::GAME_STOP);
}

platform::Task RazuzoManager::onGameStopTask(float timeWaitStart) {
  // Even a wait of 0 s returns to the main loop first.
  co_await platform::waitRealSeconds(timeWaitStart);
  PlayerManager* seatManager = seats();
  const std::optional<std::int64_t> userMoney =
      seatManager ? std::optional(seatManager->getUserByPlayerId(0).money) : std::nullopt;
  if (ads_.roundEnded(userMoney, moneyReq)) {
    while (ads_.waitingForClose()) co_await platform::endOfFrame();
  }
  ResetRound();
  engine().log().write("stop game");
  setGameState(GameStates::GAME_START);
}

void RazuzoManager::ResetRound() {
  mapBet.clear();
  mapInsurance.clear();
  deckCard = DeckCard();
  mapUserCards.clear();
  if (RoundTableView* view = table()) view->onClearEndRound();
  listUserSelectDouble.clear();
  listUserSelectStand.clear();
  listUserSelectInsurance.clear();
  paidBets.clear();
  paidInsurances.clear();
  if (RoundEffectsView* shown = effects()) shown->Reset();
}

void RazuzoManager::onCloseAd() { ads_.closed(); }

void RazuzoManager::onBackToLobby() {
  settleOnLeave();
  engine().loadScene("lobby");
}

kept_round::RoundMoney RazuzoManager::roundMoney() const {
  const GameStates state = states.state();
  return {mapBet,       mapInsurance,     listUserSelectInsurance,
          mapUserCards, deckCard.cards(), state == GameStates::SHOWDOWN || state == GameStates::GAME_STOP,
          paidBets,     paidInsurances};
}

RoundRecord RazuzoManager::roundRecord() const {
  const kept_round::RoundMoney money = roundMoney();
  return RoundRecord{money.bets, money.insurances, money.insured,  money.hands,
                     money.deck, money.dealerDone, money.paidBets, money.paidInsurances};
}

void RazuzoManager::settleOnLeave() {
  leftTable = true;
  // Nothing more happens in this round: no forced bet, no card, no credit of the showdown.
  states.stop();
  const std::map<int, std::int64_t> owed = RoundSettlement::owed(roundRecord());
  for (const auto& [id, stake] : mapBet) paidBets.insert(id);
  for (const auto& [id, stake] : mapInsurance) paidInsurances.insert(id);
  PlayerManager* seatManager = seats();
  std::optional<User> user;
  for (const auto& [seat, amount] : owed) {
    const int id = seat;
    if (seatManager) {
      const std::int64_t before = seatManager->getUserByPlayerId(id).money;
      seatManager->settleMoneyUser(id, amount);
      const std::int64_t credited = seatManager->getUserByPlayerId(id).money - before;
      notify([&](RoundObserver& observer) { observer.onCredit(id, credited); });
    } else if (id == 0) {
      // The seats went first: the user's record is settled where the lobby reads it.
      user = ledger_.storedUser();
      const std::int64_t before = user->money;
      user->money = addSaturating(user->money, amount);
      const std::int64_t credited = user->money - before;
      notify([&](RoundObserver& observer) { observer.onCredit(0, credited); });
    }
  }
  if (!ledger_.open()) return;
  shuffle_.reveal();
  nlohmann::ordered_json entry = journal_.entry();
  entry["kind"] = "left";
  if (user) {
    ledger_.settle(*user, entry);
  } else {
    settleRound(entry);
  }
  // Leaving's question said what would happen; the lobby says what did.
  RoundStory::leaveLobbyNotice(engine().settings(), RoundStory::lastRound(roundRecord(), entry, 0));
}

void RazuzoManager::keepRound() {
  PlayerManager* seatManager = seats();
  if (!seatManager || !mapBet.contains(0)) return;
  ledger_.keep(seatManager->getUserByPlayerId(0), roundMoney(), journal_);
}

void RazuzoManager::settleRound(const nlohmann::ordered_json& entry) {
  PlayerManager* seatManager = seats();
  if (!seatManager) return;
  ledger_.settle(seatManager->getUserByPlayerId(0), entry);
}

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
  if (!acting(GameStates::PLAYER_BET)) return;
  PlayerManager* seatManager = seats();
  if (!seatManager || !isSeat(playerId)) return;
  // One bet per seat and round: a second one would take money that no chip stands for.
  if (mapBet.contains(playerId)) return;
  const std::int64_t amount = seatManager->subMoneyUser(playerId, moneyBet);
  mapBet.emplace(playerId, amount);
  notify([&](RoundObserver& observer) { observer.onBet(playerId, amount, false); });
  if (playerId == 0) keepRound();
  if (RoundTableView* view = table()) view->onDrawMoneyBet(playerId, amount, false, false);
  if (mapBet.size() == static_cast<std::size_t>(kSeatCount)) setGameState(GameStates::DEAL_CARDS);
}

void RazuzoManager::onPlayerHit(int playerId) {
  if (!acting(GameStates::PLAYER_DRAW_ONE_MORE_CARD)) return;
  if (!allowedActions(playerId)[0]) return;
  Hand& hand = mapUserCards.at(playerId);
  // Eleven low cards can still total 21 and allow a hit, but there is no slot left.
  if (isFull(hand)) return;
  const std::optional<Card> card = deckCard.getCard();
  hand[CardHandRanking::totalNumberHandCards(hand)] = card;
  notify([&](RoundObserver& observer) { observer.onHit(playerId, card); });
  keepRound();
  if (RoundTableView* view = table()) view->onDrawHitMoreCard(playerId);
}

void RazuzoManager::onPlayerStand(int playerId) {
  if (!acting(GameStates::PLAYER_DRAW_ONE_MORE_CARD)) return;
  if (!allowedActions(playerId)[1]) return;
  listUserSelectStand.push_back(playerId);
  notify([&](RoundObserver& observer) { observer.onStand(playerId); });
  if (RoundTableView* view = table()) view->onDrawPlayerStand(playerId);
}

void RazuzoManager::onPlayerDouble(int playerId) {
  if (!acting(GameStates::PLAYER_DRAW_ONE_MORE_CARD)) return;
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
  keepRound();
  if (RoundTableView* view = table()) view->onDrawMoneyBet(playerId, amount, false, true);
}

void RazuzoManager::onPlayerInsurance(int playerId) {
  if (!acting(GameStates::PLAYER_DRAW_ONE_MORE_CARD)) return;
  const std::int64_t bet = betOf(playerId);
  if (!allowedActions(playerId)[3]) return;
  listUserSelectInsurance.push_back(playerId);
  const std::int64_t insurance = bet / 2;
  mapInsurance.emplace(playerId, insurance);
  const std::int64_t amount = seats()->subMoneyUser(playerId, insurance);
  notify([&](RoundObserver& observer) { observer.onInsurance(playerId, amount); });
  if (playerId == 0) keepRound();
  if (RoundTableView* view = table()) view->onDrawMoneyBet(playerId, amount, true, false);
}

}  // namespace razuzo
