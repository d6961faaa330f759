/*
 * Goes through the entries once, in the order given, and adds up what the user's rounds did. Each
 * round is first counted by its gold and result; those with at least two cards then go on to the
 * blackjack and bust counts. Rounds left before the deal therefore count in the results but not in
 * the rates. The order matters for the runs and for the gold curve, so entries must come oldest
 * first. The text form turns the finished figures into lines and changes none of them.
 */
#include "round/ledger_statistics.h"

#include <algorithm>

#include <fmt/format.h>

#include "rules/card_hand_ranking.h"
#include "rules/money_text.h"

namespace razuzo {

namespace {

using Json = nlohmann::ordered_json;

// The hand of a list of card texts, as far as the slots go; `first` cards only when given.
Hand handOf(const Json& list, std::size_t first = HAND_SLOTS) {
  Hand hand{};
  std::size_t slot = 0;
  if (!list.is_array()) return hand;
  for (const Json& text : list) {
    // The smaller limit keeps the slot inside the hand, however long the list is. An item that is
    // not text ends the hand, while a text that is no card is skipped without using a slot.
    if (slot >= std::min<std::size_t>(first, HAND_SLOTS) || !text.is_string()) break;
    if (std::optional<Card> card = Card::fromString(text.get<std::string>())) hand[slot++] = *card;
  }
  return hand;
}

std::size_t cardCount(const Json& list) { return list.is_array() ? list.size() : 0; }

// Takes a share, not a percentage: 128 / 2652 is about 0.0483 and prints as "4.83 %".
std::string percent(double share) { return fmt::format("{:.2f} %", share * 100.0); }

}  // namespace

LedgerStatistics LedgerStatistics::of(const std::vector<LedgerEntry>& entries, std::int64_t afterId) {
  LedgerStatistics stats;
  int winRun = 0;
  int lossRun = 0;
  for (const LedgerEntry& entry : entries) {
    // Skipped entries leave the runs untouched, so a grant between two wins does not part them.
    // Runs start at the first entry after the given id and do not reach back before it.
    if (entry.id <= afterId || !entry.isRound()) continue;
    const Json& record = entry.record;
    const auto seats = record.find("seats");
    if (seats == record.end() || !seats->is_array() || seats->empty()) continue;
    const Json& user = (*seats)[0];
    ++stats.rounds;
    // From 1000 to 1150 the change is 150: the net grows by 150 and the loss candidate is -150,
    // which cannot replace a biggest loss that starts at 0.
    const std::int64_t change = entry.goldAfter - entry.goldBefore;
    stats.net += change;
    stats.biggestWin = std::max(stats.biggestWin, change);
    stats.biggestLoss = std::max(stats.biggestLoss, -change);
    stats.goldAfterRound.push_back(entry.goldAfter);

    // A round settled after a kill or left mid-round keeps no result of its own: what it did
    // to the user's gold tells whether it was won, lost or drawn, so that every round counted
    // is one of the three.
    const bool recorded = user.contains("result") && user["result"].is_number_integer();
    // The two comparisons give the sign of the change: 150 becomes 1, -50 becomes -1 and 0 stays
    // 0.
    const int result = recorded ? user["result"].get<int>() : (change > 0) - (change < 0);
    stats.wins += result > 0;
    stats.losses += result < 0;
    stats.draws += result == 0;
    // A draw ends both runs, so win, win, draw, win has a longest winning run of 2.
    winRun = result > 0 ? winRun + 1 : 0;
    lossRun = result < 0 ? lossRun + 1 : 0;
    stats.longestWinningRun = std::max(stats.longestWinningRun, winRun);
    stats.longestLosingRun = std::max(stats.longestLosingRun, lossRun);

    if (const auto events = record.find("events"); events != record.end() && events->is_array()) {
      for (const Json& event : *events) {
        // The user is player 0; an event that names no player reads as -1 and is passed over.
        if (event.value("playerId", -1) != 0) continue;
        const std::string type = event.value("type", "");
        stats.doubles += type == "double";
        stats.insurances += type == "insurance";
      }
    }
    if (const auto lost = user.find("goldLostToMistakes"); lost != user.end() && lost->is_number_integer()) {
      // Set even when the loss is 0, so that a faultless record prints "mistakes 0" while one
      // without advice prints no such line.
      stats.adviceSeen = true;
      const std::int64_t gold = lost->get<std::int64_t>();
      stats.mistakes += gold > 0;
      stats.mistakeCost += gold;
    }

    const Json cards = user.value("cards", Json::array());
    // The round is already in the totals here. With 10 rounds, 8 of them dealt, 2 dealer
    // blackjacks give a rate of 25 %, not 20 %.
    if (cardCount(cards) < 2) continue;  // left before the deal
    ++stats.dealtRounds;
    // A blackjack is judged on the first two cards, so later draws cannot make or hide one; a bust
    // needs the whole hand.
    stats.blackjacks += CardHandRanking::isBlackjackCardHand(handOf(cards, 2));
    stats.busts += CardHandRanking::isBustCard(handOf(cards));
    // Rounds keep the dealer's cards in one of two places; with neither, the hand stays empty.
    Json dealer = record.contains("dealerCards") ? record["dealerCards"]
                  : record.contains("dealer")    ? record["dealer"].value("cards", Json::array())
                                                 : Json::array();
    stats.dealerBlackjacks += CardHandRanking::isBlackjackCardHand(handOf(dealer, 2));
    stats.dealerBusts += CardHandRanking::isBustCard(handOf(dealer));
  }
  return stats;
}

std::string LedgerStatistics::text(const std::string& title) const {
  std::string out = fmt::format("{}: {} rounds, {} won, {} lost, {} drawn\n", title, rounds, wins, losses, draws);
  out += fmt::format("  blackjacks {}, busts {}, doubles {}, insurances {}\n", blackjacks, busts, doubles, insurances);
  // The sign is printed apart from the amount, which is made positive first: -250 gives "-" and
  // then the text of 250. A net of 0 gets a plus.
  out += fmt::format("  net gold {}{}, biggest win {}, biggest loss {}\n", net < 0 ? "-" : "+",
                     MoneyText::full(net < 0 ? -net : net), MoneyText::full(biggestWin), MoneyText::full(biggestLoss));
  out += fmt::format("  longest winning run {}, longest losing run {}\n", longestWinningRun, longestLosingRun);
  if (adviceSeen) out += fmt::format("  mistakes {}, gold lost to them {}\n", mistakes, MoneyText::full(mistakeCost));
  // Without a dealt round the rates are 0, so this line can be printed for an empty ledger too.
  out += fmt::format(
      "  dealer blackjack {} of rounds (expected {}), dealer bust {} (about {}), your blackjacks {} of "
      "hands (expected {})\n",
      percent(dealerBlackjackRate()), percent(EXPECTED_BLACKJACK), percent(dealerBustRate()),
      fmt::format("{:.0f} %", EXPECTED_DEALER_BUST * 100.0), percent(blackjackRate()), percent(EXPECTED_BLACKJACK));
  return out;
}

}  // namespace razuzo
