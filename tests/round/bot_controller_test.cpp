// The bots: when and what they bet, and how they play a hand.

#include <algorithm>
#include <set>
#include <sstream>

#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;

class Bots : public RoundTable {};

// The hand is dealt to bot 1, and the name labels the case in the suite.
struct PlayCase {
  const char* name;
  const char* hand;
  const char* first;  // the first action carried out: "stand", "hit" or "" for none
};

class BotPlay : public Bots, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(BotPlay, standsOnSeventeenToTwentyOneAndHitsBelowAfterThinkingASecondOrSo) {
  const PlayCase& c = GetParam();
  open();
  betAll(1000);
  // Bots 2 to 4 get an ace with a ten-value card, a blackjack, so bot 1 is the only bot with a
  // decision to make.
  setHands({{0, "10S 9H"}, {1, c.hand}, {2, "AS KD"}, {3, "AH QD"}, {4, "AD JC"}, {5, "10C 7D"}});
  runUntilState(GS::PLAYER_DRAW_ONE_MORE_CARD);
  // Started here rather than when the deal is shown, so that the first decision counts.
  const auto started = now();
  BotController::Instance->onAutoCheckCard();
  // The user stands on 19 at once, so the rest of the wait to the showdown is for the bots and the
  // dealer.
  round().onPlayerStand(0);
  runUntilState(GS::SHOWDOWN);

  std::vector<Journal::Entry> botActions;
  for (const auto& entry : journal.with("obs.")) {
    if (entry.text == "obs.hit 1" || entry.text == "obs.stand 1") botActions.push_back(entry);
    EXPECT_TRUE(entry.text.find("obs.hit") == std::string::npos || entry.text == "obs.hit 1")
        << "only bot 1 has a choice";
    // The stand of player 0 is the one this test made itself.
    EXPECT_TRUE(entry.text.find("obs.stand") == std::string::npos || entry.text == "obs.stand 1" ||
                entry.text == "obs.stand 0");
  }
  // A blackjack case ends here, because the checks below need at least one action.
  if (std::string(c.first).empty()) {
    EXPECT_TRUE(botActions.empty());
    return;
  }
  ASSERT_FALSE(botActions.empty());
  EXPECT_EQ(botActions.front().text, std::string("obs.") + c.first + " 1");
  for (std::size_t i = 0; i < botActions.size(); ++i) {
    // Each decision is timed from the one before it, the first from the start taken above. A bot
    // that hits on 16 and then stands must think from 1 to 1.75 seconds both times, with one frame
    // to spare.
    const auto since = botActions[i].frame - (i == 0 ? started : botActions[i - 1].frame);
    EXPECT_GE(since, frames(1)) << "decision " << i;
    EXPECT_LE(since, frames(1.75) + 1) << "decision " << i;
  }
  // However the cards fell, the bot ends bust or standing on 17 to 21.
  const Hand& hand = round().mapUserCards.at(1);
  // An ace gives a hand more than one total, so one of them in range is enough: an ace and a six
  // count as 7 or 17.
  const auto totals = CardHandRanking::calculateValueCardsToList(hand);
  const bool onTarget = std::any_of(totals.begin(), totals.end(), [](int t) { return t >= 17 && t <= 21; });
  EXPECT_TRUE(CardHandRanking::isBustCard(hand) || (onTarget && botActions.back().text == "obs.stand 1"));
}

// The cases sit on both sides of the limit, 16 against 17, soft and hard. Three cards making 21
// still need a stand, while a two-card 21 asks for no decision.
INSTANTIATE_TEST_SUITE_P(Bots, BotPlay,
                         ::testing::Values(PlayCase{"softSeventeenStands", "AS 6H", "stand"},
                                           PlayCase{"hardSixteenHits", "10S 6H", "hit"},
                                           PlayCase{"hardSeventeenStands", "10S 7H", "stand"},
                                           PlayCase{"threeCardTwentyOneStands", "AS 5D 5C", "stand"},
                                           PlayCase{"twoAcesHit", "AS AD", "hit"},
                                           PlayCase{"blackjackMakesNoDecision", "AC KH", ""}),
                         ByName());

TEST_F(Bots, betAQuickBetAtRandomMomentsOfRealTimeBetweenHalfASecondAndFiveAndAHalf) {
  open({.bots = true});
  std::vector<std::uint64_t> offsets;
  int picksBeyondTheFirst = 0;
  for (int played = 0; played < 4; ++played) {
    const auto opened = runUntilState(GS::PLAYER_BET);
    // With scaled time stopped, the betting can reach the deal only if the bots wait on unscaled
    // time.
    engine.setTimeScale(0.0f);  // the bots' clock is real time
    // Entries before this index belong to earlier rounds or to the time before betting, and are
    // not read again.
    const std::size_t seen = journal.entries.size();
    runUntilState(GS::DEAL_CARDS);
    engine.setTimeScale(1.0f);
    // Filled anew each round, so a bet is compared only with what that bot was offered in the same
    // round.
    std::map<int, std::vector<std::int64_t>> offered;
    for (std::size_t i = seen; i < journal.entries.size(); ++i) {
      const auto& [frame, text] = journal.entries[i];
      std::istringstream words(text);
      std::string kind;
      int id = 0;
      // An entry reads as a kind, a player id and then amounts, as in "obs.quick 1 500". An entry
      // without a number leaves the id at 0, which the bet branch below skips along with the user.
      words >> kind >> id;
      if (kind == "obs.quick") {
        std::int64_t amount = 0;
        while (words >> amount) offered[id].push_back(amount);
      } else if (kind == "obs.bet" && id > 0) {
        std::int64_t amount = 0;
        words >> amount;
        offsets.push_back(frame - opened);
        EXPECT_GE(frame - opened, frames(0.5)) << "bot " << id;
        EXPECT_LE(frame - opened, frames(5.5)) << "bot " << id;
        ASSERT_TRUE(offered.contains(id));
        const auto picked = std::find(offered[id].begin(), offered[id].end(), amount);
        EXPECT_NE(picked, offered[id].end()) << "bot " << id;
        // Counts a bet that matches an offer other than the first; one that matches none has
        // already failed above.
        picksBeyondTheFirst += picked != offered[id].begin() && picked != offered[id].end() ? 1 : 0;
        const std::string stop = "seat" + std::to_string(id) + ".stop";
        // The search starts at the bet's own entry, so a stop from an earlier round cannot match.
        const auto stopped = std::find_if(journal.entries.begin() + static_cast<long>(i), journal.entries.end(),
                                          [&](const Journal::Entry& entry) { return entry.text == stop; });
        ASSERT_NE(stopped, journal.entries.end()) << "bot " << id;
        EXPECT_EQ(stopped->frame, frame) << "the countdown stops with the bet";
      }
    }
    runUntilState(GS::PLAYER_DRAW_ONE_MORE_CARD);
    // The user has to act for the round to finish and the next one to open.
    round().onPlayerStand(0);
    runUntilState(GS::GAME_START);
  }
  // Four bots betting in each of four rounds.
  EXPECT_EQ(offsets.size(), 16u);
  EXPECT_GT(std::set<std::uint64_t>(offsets.begin(), offsets.end()).size(), 8u) << "the moments vary";
  EXPECT_GT(picksBeyondTheFirst, 0) << "any of the quick bets may be drawn";
}

TEST_F(Bots, aSmallStackBetsTheMinimumOrAllItHas) {
  open({.bots = true});
  // Set before the betting, so that the offers are worked out from these stacks.
  seats().getUserByPlayerId(1).money = 700;
  seats().getUserByPlayerId(2).money = 800;
  runUntilState(GS::DEAL_CARDS);
  EXPECT_EQ(journal.texts("obs.quick 1"), std::vector<std::string>{"obs.quick 1 500"});
  EXPECT_EQ(round().mapBet.at(1), 500);
  // The single offer of 1000 is more than the 800 this bot holds, so the bet is cut to 800 and
  // leaves it with nothing. Bot 1, with 700, can pay its offer of 500 in full.
  EXPECT_EQ(journal.texts("obs.quick 2"), std::vector<std::string>{"obs.quick 2 1000"});
  EXPECT_EQ(round().mapBet.at(2), 800);
  EXPECT_EQ(money(2), 0);
}

}  // namespace
}  // namespace round_test
