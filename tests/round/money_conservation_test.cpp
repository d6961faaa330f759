// Many rounds with the bots playing and the user acting at random: no seat's money is ever
// made or lost except by the stakes it placed and the credits it was paid.

#include <array>
#include <random>

#include "rules/user_utils.h"
#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;

// Books each seat's round: the money it bet from, what it staked and what it was paid.
class Ledger : public RoundObserver {
 public:
  explicit Ledger(std::function<std::int64_t(int)> moneyOf) : money(std::move(moneyOf)) {}
  int rounds = 0;
  bool userBet = false;
  int userDoubles = 0;
  int userInsurances = 0;

  // The balances are the baseline for the whole round, so the observer has to be registered before
  // betting first opens. credited is not reset here: it runs from one settlement to the next.
  void onBettingOpened() override {
    for (int id = 0; id < 5; ++id) start[id] = money(id);
    staked = {};
    userBet = false;
  }
  void onBet(int playerId, std::int64_t amount, bool) override {
    staked[playerId] += amount;
    if (playerId == 0) userBet = true;
  }
  // The amount is only the added stake; together with the first bet it must equal the doubled
  // figure in mapBet.
  void onDouble(int playerId, std::int64_t amount, const std::optional<Card>&) override {
    staked[playerId] += amount;
    userDoubles += playerId == 0 ? 1 : 0;
  }
  void onInsurance(int playerId, std::int64_t amount) override {
    staked[playerId] += amount;
    userInsurances += playerId == 0 ? 1 : 0;
  }
  void onCredit(int playerId, std::int64_t amount) override { credited[playerId] += amount; }
  // The seats must already be paid, and the stake maps still filled, when this is called. A win
  // returns the stake plus moneyPay, a draw the stake, a loss nothing. For example, a seat with
  // 10000 that loses a 1000 bet but wins a 500 insurance with a moneyPay of 1000 is credited 1500
  // and ends at 10000 - 1500 + 1500.
  void onSettled(const CardUtils::ResultMap& bets, const CardUtils::ResultMap& insurances) override {
    const RazuzoManager& round = *RazuzoManager::Instance;
    std::array<std::int64_t, 5> credits{};
    for (const auto& [id, outcome] : bets) {
      if (outcome.result == 1) credits[id] += round.mapBet.at(id) + outcome.moneyPay;
      if (outcome.result == 0) credits[id] += round.mapBet.at(id);
    }
    for (const auto& [id, outcome] : insurances) {
      if (outcome.result == 1) credits[id] += round.mapInsurance.at(id) + outcome.moneyPay;
    }
    for (int id = 0; id < 5; ++id) {
      const auto insured = round.mapInsurance.find(id);
      // Each seat needs an entry in mapBet, since at() throws without one; insurance is optional
      // and counts as 0.
      const std::int64_t onTable = round.mapBet.at(id) + (insured == round.mapInsurance.end() ? 0 : insured->second);
      EXPECT_EQ(staked[id], onTable) << "round " << rounds << " seat " << id << ": stakes taken vs on the table";
      EXPECT_EQ(money(id), start[id] - staked[id] + credits[id]) << "round " << rounds << " seat " << id;
      EXPECT_EQ(credited[id], credits[id]) << "round " << rounds << " seat " << id << ": credits heard";
    }
    credited = {};
    ++rounds;
  }

 private:
  std::function<std::int64_t(int)> money;
  std::array<std::int64_t, 5> start{};
  std::array<std::int64_t, 5> staked{};
  std::array<std::int64_t, 5> credited{};
};

class MoneyConservation : public RoundTable {};

TEST_F(MoneyConservation, everySeatEndsEachRoundWithItsStartLessItsStakesPlusItsCredits) {
  open({.ads = true, .bots = true});
  ads->videoLoaded = true;
  ads->autoCloseFrames = 20;
  Ledger ledger([this](int id) { return money(id); });
  round().addObserver(&ledger);

  std::mt19937 choose(3);
  const auto oneIn = [&](unsigned n) { return choose() % n == 0; };
  // These count what has been handled, so each popup and reward callback runs once though the
  // lists keep growing.
  std::size_t popupsSeen = 0;
  std::size_t rewardsSeen = 0;
  constexpr int kRounds = 120;
  // The limit ends the loop if the game stalls; the count of rounds below then fails instead of
  // the test hanging.
  const std::uint64_t limit = now() + frames(60.0 * kRounds);
  while (ledger.rounds < kRounds && now() < limit) {
    if (state() == GS::PLAYER_BET && !ledger.userBet && oneIn(300)) {
      const auto quick = UserUtils::getListQuickBet(money(0), round().moneyReq);
      round().onPlayerBet(0, quick[choose() % quick.size()]);
    }
    if (state() == GS::PLAYER_DRAW_ONE_MORE_CARD && oneIn(16)) userMovesAtRandom(choose, 4);
    // A broke user takes the free gold the popup offers.
    while (popupsSeen < effectsView->popups.size()) effectsView->popups[popupsSeen++].first();
    while (rewardsSeen < ads->rewards.size()) ads->rewards[rewardsSeen++]();
    engine.frame();
  }
  // The ledger is local to this test body and the round holds its address, so it is taken off
  // before it goes out of scope.
  round().removeObserver(&ledger);

  EXPECT_EQ(ledger.rounds, kRounds);
  // Without a double and an insurance in the run, the balance would have been shown for plain bets
  // only.
  EXPECT_GT(ledger.userDoubles, 0);
  EXPECT_GT(ledger.userInsurances, 0);
  EXPECT_GT(journal.count("ads.interstitial"), 0u);
  EXPECT_EQ(storedUser().money, money(0));
}

}  // namespace
}  // namespace round_test
