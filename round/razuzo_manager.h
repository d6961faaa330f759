#pragma once
// The round engine of the table: owns the round's data and runs one round after another
// through the states of GameStates, one timed task per state. Its side jobs have files of
// their own: the round's ledger writes (RoundLedger), the free-gold offer (FreeGoldOffer)
// and the advertising between rounds (AdCadence).

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/task.h"
#include "round/ad_cadence.h"
#include "round/game_states.h"
#include "round/round_journal.h"
#include "round/round_ledger.h"
#include "round/round_settlement.h"
#include "round/round_shuffle.h"
#include "round/state_runner.h"
#include "rules/card.h"
#include "rules/card_utils.h"
#include "rules/deck_card.h"

namespace razuzo {

class RoundObserver;

class RazuzoManager : public platform::Component {
 public:
  static inline platform::Ref<RazuzoManager> Instance;

  std::int64_t moneyReq = 500;
  std::map<int, std::int64_t> mapBet;
  std::map<int, std::int64_t> mapInsurance;
  CardMap mapUserCards;
  std::vector<int> listUserSelectDouble;
  std::vector<int> listUserSelectStand;
  std::vector<int> listUserSelectInsurance;

  GameStates getGameState() const { return states.state(); }

  void timerDealerBet();
  void timerPlayerBet();
  void timerDealCards();
  void timerCheckCards();
  void timerPlayerMoreCard();
  void timerDealerMoreCard();
  void timerShowDown();
  void timerGameStop();

  void onPlayerBet(int playerId, std::int64_t moneyBet);
  void onPlayerHit(int playerId);
  void onPlayerStand(int playerId);
  void onPlayerDouble(int playerId);
  void onPlayerInsurance(int playerId);

  void onCloseAd();
  // Settles the round (see settleOnLeave), then changes to the lobby.
  void onBackToLobby();
  // The table is closing: nothing more happens in this round, and what the rules owe the
  // seats is paid at once (RoundSettlement). Safe to call more than once.
  void settleOnLeave();

  // The round's money as it stands, for settling it.
  RoundRecord roundRecord() const;
  // The same read where it lies, for as long as nothing in the round changes.
  kept_round::RoundMoney roundMoney() const;

  // The state graph of a round: whether `to` may follow `from`.
  static bool mayFollow(GameStates from, GameStates to);

  // The round data the table rules read to tell a seat's allowed actions.
  RoundActionState actionState() const;
  // The four flags (hit, stand, double, insurance) of a seat as they are now.
  std::array<bool, 4> allowedActions(int playerId) const;

  // The deck of this round (the hand history records it after the shuffle).
  const DeckCard& deck() const { return deckCard; }
  bool showingAd() const { return ads_.showing(); }
  int roundsWithoutAd() const { return ads_.roundsWithoutAd(); }

  // The round's checkable shuffle: its commitment before the bets, its secret after the deal.
  const RoundShuffle& roundShuffle() const { return shuffle_; }

  // The entry of the round in play, as the ledger will keep it.
  RoundJournal& journal() { return journal_; }

  void addObserver(RoundObserver* observer);
  void removeObserver(RoundObserver* observer);
  const std::vector<RoundObserver*>& roundObservers() const { return observers; }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  // Enters the state with its task; a state that may not follow the one before is entered
  // all the same, and written in the log.
  void setGameState(GameStates state);
  // The user's stake is in this round: the record and the round's state are written together.
  void keepRound();
  // The round's ledger entry is written with the record, and the round is no longer in play.
  void settleRound(const nlohmann::ordered_json& entry);
  void timerGameStart();
  platform::Task onStartGameTask(float timeWaitStart);
  platform::Task onDealerBetTask(float timeWaitStart);
  platform::Task onPlayerBetTask(float timeWaitStart);
  platform::Task onDealCardsTask(float timeWaitStart);
  platform::Task onCheckCardsTask(float timeWaitStart);
  platform::Task onPlayerMoreCardTask(float timeWaitStart);
  platform::Task onDealerMoreCardTask(float timeWaitStart);
  platform::Task onShowDownTask(float timeWaitStart);
  platform::Task onGameStopTask(float timeWaitStart);
  void ResetRound();

  // A player operation may act: the round is in `state` and the table is still open.
  bool acting(GameStates state) const { return !leftTable && states.state() == state; }
  bool canStartRound();
  bool isSeatFinished(int playerId) const;
  std::int64_t betOf(int playerId) const;
  // What the seat wins (above 0) or loses over the round by the showdown's results.
  std::int64_t roundNet(int playerId, const UserResult& bet, const CardUtils::ResultMap& insurances) const;
  // A showdown credit to a seat, which the observers hear of; a stake already settled is
  // not paid again.
  void creditBet(int playerId, std::int64_t amount);
  void creditInsurance(int playerId, std::int64_t amount);
  void credit(int playerId, std::int64_t amount);
  template <class Call>
  void notify(Call call);

  StateRunner states{*this};
  DeckCard deckCard;
  bool leftTable = false;
  std::set<int> paidBets;
  std::set<int> paidInsurances;
  std::vector<RoundObserver*> observers;
  RoundJournal journal_;
  RoundLedger ledger_{*this};
  AdCadence ads_{*this};
  RoundShuffle shuffle_;
};

}  // namespace razuzo
