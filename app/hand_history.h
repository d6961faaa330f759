#pragma once
// The hand history: one JSON object per finished round, appended to a file as a line.
// Players of card games keep one; this one also lets anyone audit a run's money.

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "round/round_observer.h"

namespace razuzo {

class HandHistory : public RoundObserver {
 public:
  // Empty path: rounds are kept track of, nothing is written.
  bool open(const std::string& path);
  void beginVisit() { ++visit_; }

  int roundsEnded() const { return round_; }
  int visits() const { return visit_; }
  // Rounds whose money did not add up: start - stakes + credits != end for some seat.
  int auditFailures() const { return auditFailures_; }
  // Called with each finished round's record (after it is written).
  std::function<void(const nlohmann::ordered_json&)> onRound;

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
    std::vector<std::int64_t> quickBets;
  };
  void addEvent(const char* type, int playerId, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
  void stake(int playerId, std::int64_t amount);

  std::ofstream file_;
  int round_ = 0;
  int visit_ = 0;
  int auditFailures_ = 0;
  std::array<Seat, 5> seats_{};
  nlohmann::ordered_json deck_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
};

}  // namespace razuzo
