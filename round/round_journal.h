#pragma once
// The journal of the round in play: what each seat staked, was dealt, did and was paid, as
// one JSON entry. The finished entry is the round's ledger entry, which the hand history
// prints. While the round is in play the journal is kept as its news: a head when the round
// begins, then a few letters for each thing that happens, from which the entry is rebuilt
// after a kill. Players of card games keep one; this one also lets anyone audit a run's money.

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "round/round_entry.h"
#include "round/round_observer.h"

namespace razuzo {

class RazuzoManager;
class RoundShuffle;
class User;
struct RoundRecord;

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
  nlohmann::ordered_json entry() const { return entryOf(table()).toJson(); }
  // The finished round's entry, with each seat's result; set when the round is settled.
  const RoundEntry& finishedEntry() const { return finished_; }
  // The same as JSON, made when first asked for.
  const nlohmann::ordered_json& finished() const;
  // Gold given to the user during the round (a rewarded video): its own ledger entry, but
  // the seat's money moved by it.
  void onGrant(std::int64_t amount);
  // A choice of the user's other than the best, and the gold it cost on average.
  void onMistake(std::int64_t gold);
  // True when every seat's money adds up: start - stakes + credits + grants = now.
  static bool balances(const nlohmann::ordered_json& entry);

  // What the kept round begins with: the round's number, the visit, the minimum bet, the
  // shuffle's sealed fields, and each seat's name and money at the start.
  nlohmann::ordered_json head() const;
  // The head as the kept round's first line: kept_round::headLine(head()), written straight.
  std::string headLine() const;
  void headLineTo(std::string& out) const;
  // The news since the last call (or since betting opened), each item followed by a space,
  // added to `out`: the events, quick bets, credits, grants, the shuffled deck, the secret
  // once shown, and the time.
  void takeNewsTo(std::string& out);
  // The entry the journal stood at, rebuilt from its head and news (items in the order they
  // came) and the round's money as kept: nothing for a head or an item the game does not
  // write.
  static std::optional<nlohmann::ordered_json> replay(const nlohmann::ordered_json& head,
                                                      const std::vector<std::string_view>& news,
                                                      const RoundRecord& record);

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
  // Set anew member by member when betting opens (onBettingOpened).
  struct Seat {
    std::int64_t moneyStart = 0;
    std::int64_t staked = 0;
    std::int64_t credited = 0;
    std::int64_t granted = 0;
    std::int64_t lostToMistakes = 0;
    std::string name;
    std::vector<std::int64_t> quickBets;
  };
  // What the entry reads of the round besides the journal's own: the table's or a kept round's.
  struct Table {
    std::int64_t moneyReq = 0;
    const RoundShuffle* liveShuffle = nullptr;  // the table's, read where it lies
    std::optional<RoundEntry::Shuffle> shuffle;
    std::optional<nlohmann::ordered_json> shuffleAsRead;
    const std::map<int, std::int64_t>* bets = nullptr;
    const std::map<int, std::int64_t>* insurances = nullptr;
    const CardMap* hands = nullptr;
    std::array<const User*, 5> users{};  // none: the name and money are the journal's own
    std::time_t time = 0;
  };
  Table table() const;
  RoundEntry entryOf(const Table& table) const;
  // The entry written over `record`, whose room it takes: settled when the results are given.
  void fillEntry(RoundEntry& record, const Table& table, const CardUtils::ResultMap* bets = nullptr,
                 const CardUtils::ResultMap* insurances = nullptr) const;
  void addEvent(RoundEntry::Event event);
  void stake(int playerId, std::int64_t amount);
  void tell(std::string_view item);
  // An item of the news as its letter and its fields parted by commas, written in place.
  template <class... Fields>
  void tell(char letter, const Fields&... fields);

  int round_ = 0;
  std::array<Seat, 5> seats_{};
  RoundEntry finished_;
  // The finished entry as JSON, made again when asked for after a new settlement.
  mutable nlohmann::ordered_json finishedJson_;
  mutable bool finishedJsonMade_ = false;
  std::vector<Card> deck_;
  std::vector<RoundEntry::Event> events_;
  std::string news_;
  bool secretTold_ = false;
};

}  // namespace razuzo
