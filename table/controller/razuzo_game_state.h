#pragma once
// table/controller/: what holds the table together. RazuzoGameState is the table's
// controller: it hears the round engine and tells the views what to show. The wiring makes
// the table's managers once for the scene and the tests alike, the layout keeps the
// table's numbers in one place, and the shell views are what the table asks of the shell.
//
// The table controller: stands between the round engine and the table's views, and holds
// the handlers of the user's action buttons and of the settings button.

#include <cstdint>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/task.h"
#include "round/round_views.h"

namespace razuzo {

class BtMoneyBetController;

class RazuzoGameState : public platform::Component, public RoundTableView {
 public:
  static inline platform::Ref<RazuzoGameState> Instance;

  BtMoneyBetController* btMoneyBetController = nullptr;

  void onPlayerBet() override;
  void onDrawMoneyBet(int playerId, std::int64_t moneyBet, bool isInsurance, bool isDoubleBet) override;
  void onDealCardDraw() override;
  void onDrawHitMoreCard(int playerId) override;
  void onDrawPlayerStand(int playerId) override;
  void onShowCardDealer() override;
  void onDrawDealerHitCard() override;
  void onClearEndRound() override;

  void onClickHit();
  void onClickStand();
  void onClickDouble();
  void onClickInsurance();
  void onClickSetting();

  // The wait for the deal on the table: it shows the points and the panel when the deal
  // ends, and ends without them when the table is cleared first.
  const platform::TaskRef& dealWait() const { return dealTask; }

 protected:
  void awake() override;

 private:
  void refreshActionPanel();
  platform::Task dealCardAni();
  platform::Task drawOneMoreCard(int playerId);
  platform::Task onWaitPauseGame();

  platform::TaskRef pauseTask;
  platform::TaskRef dealTask;
};

}  // namespace razuzo
