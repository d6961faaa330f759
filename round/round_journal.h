#pragma once
// The journal of the round in play: what each seat staked, was dealt, did and was paid, as
// one JSON entry. The entry so far is kept with the round in play; the finished one is the
// round's ledger entry, which the hand history prints. Players of card games keep one; this
// one also lets anyone audit a run's money.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "round/round_observer.h"

namespace razuzo {

class RazuzoManager;

class RoundJournal : public RoundObserver {
 public:
  // The round it keeps the journal of.
  const RazuzoManager* round = nullptr;
  // Counted over the run by whoever opens the table: the visit's number and the rounds that
  // ended before it.
  int visit = 0;
  int roundsBefore = 0;

  // The number the round in play has in the entry ("round").
  int roundNumber() const { return roundsBefore + round_ + 1; }
  // The entry as it stands: seats with their money at the start and now, the deck, the events.
  nlohmann::ordered_json entry() const;
  // The finished round's entry, with each seat's result; set when the round is settled.
  const nlohmann::ordered_json& finished() const { return finished_; }
  // Gold given to the user during the round (a rewarded video): its own ledger entry, but
  // the seat's money moved by it.
  void onGrant(std::int64_t amount) { seats_[0].granted += amount; }
  // A choice of the user's other than the best, and the gold it cost on average.
  void onMistake(std::int64_t gold) { seats_[0].lostToMistakes += gold; }
  // True when every seat's money adds up: start - stakes + credits + grants = now.
  static bool balances(const nlohmann::ordered_json& entry);

  void onBettingOpened() override;
  void onQuickBets(int playerId, const std::vector<std::int64_t>& amounts) override;
  void onBet(int playerId, std::int64_t amount, bool forced) override;
  void onShuffled(const std::vector<Card>& deck) override;
  void onHit(int playerId, const std::optional<Card>& card) override;
  void onStand(int playerId) override;
  void onDouble(int playerId, std::int64_t amount, const std::optional<Card>& card) override;
  void onInsurance(int playerId, std::int64_t amount) override;
  void onReveal() override;
  void onDealerDraw(const std::optional<Card>& card) override;
  void onCredit(int playerId, std::int64_t amount) override;
  void onSettled(const CardUtils::ResultMap& bets, const CardUtils::ResultMap& insurances) override;

 private:
  struct Seat {
    std::int64_t moneyStart = 0;
    std::int64_t staked = 0;
    std::int64_t credited = 0;
    std::int64_t granted = 0;
    std::int64_t lostToMistakes = 0;
    std::string name;
    std::vector<std::int64_t> quickBets;
  };
  void addEvent(const char* type, int playerId, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
  void stake(int playerId, std::int64_t amount);

  nlohmann::ordered_json seatEntries(const CardUtils::ResultMap* bets, const CardUtils::ResultMap* insurances) const;

  int round_ = 0;
  std::array<Seat, 5> seats_{};
  nlohmann::ordered_json finished_;
  nlohmann::ordered_json deck_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
};

}  // namespace razuzo
