// The showdown: effects, chip flights and credits at their moments, and the interstitial
// that may follow a round.

#include <limits>

#include "table/controller/shell_views.h"
#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;

// Frames after the showdown begins at which each kind of credit lands.
constexpr std::uint64_t kEffects = frames(1);
// Each moment adds its pause, in seconds, to the one before: 2.5 s for wins, 3 s for won
// insurances, 4.5 s for losses and 5.5 s for draws. Changing one pause moves all the later moments
// with it.
constexpr std::uint64_t kWins = kEffects + frames(1.5);
constexpr std::uint64_t kInsuranceWins = kWins + frames(0.5);
constexpr std::uint64_t kLosses = kInsuranceWins + frames(1.5);
constexpr std::uint64_t kDraws = kLosses + frames(1);

class Showdown : public RoundTable {
 protected:
  // Plays the letters in order, so "ID" insures before it doubles, and an empty string does
  // nothing, as a blackjack needs. FAIL() returns from the function it stands in, which therefore
  // has to be void.
  void act(const std::string& actions) {
    for (char action : actions) {
      switch (action) {
        case 'S': round().onPlayerStand(0); break;
        case 'D': round().onPlayerDouble(0); break;
        case 'I': round().onPlayerInsurance(0); break;
        default: FAIL() << "unknown action " << action;
      }
    }
  }
  // The user's credits after `from`, as (frames after from, amount) from the seat's label.
  std::vector<std::pair<std::uint64_t, std::int64_t>> creditsSince(std::uint64_t from) {
    // The label holds balances, so a credit is the step from the previous one. Entries before
    // `from` still update `shown`; without that the first credit would be the whole balance. After
    // a 1,000 bet out of 10,000, a step from 9,000 to 11,000 reads as 2,000.
    std::vector<std::pair<std::uint64_t, std::int64_t>> credits;
    std::int64_t shown = 0;
    for (const auto& [frame, amount] : seatViews[0]->moneyShown) {
      if (frame >= from) credits.emplace_back(frame - from, amount - shown);
      shown = amount;
    }
    return credits;
  }
};

// `credits` are gross payments during the showdown, while `net` is measured from the 10,000 the
// user starts with. An insured and doubled 1,000 bet costs 2,500 in stakes, so 1,500 back makes a
// net of -1,000.
struct SettleCase {
  const char* name;
  const char* user;
  const char* dealer;
  std::int64_t bet;
  const char* actions;
  std::vector<std::pair<std::uint64_t, std::int64_t>> credits;
  std::int64_t net;
};

// Showdown already brings the gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Settlement : public Showdown, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(Settlement, creditsTheUserAtItsMomentAndTheRoundNetsAsExpected) {
  const SettleCase& c = GetParam();
  open();
  // Seat 5 is the dealer. The bots stand on 19 in each case, so only the user's cards, the
  // dealer's and the actions differ.
  reachDrawing({{0, c.user}, {1, "10D 9C"}, {2, "10D 9C"}, {3, "10D 9C"}, {4, "10D 9C"}, {5, c.dealer}}, c.bet);
  act(c.actions);
  standBots();
  const auto showdown = runUntilState(GS::SHOWDOWN);
  const auto stopped = runUntilState(GS::GAME_STOP);
  // The round stays in the showdown for six seconds after the draws' moment, even when no draw was
  // paid.
  EXPECT_EQ(stopped, showdown + kDraws + frames(6));
  EXPECT_EQ(creditsSince(showdown), c.credits);
  EXPECT_EQ(money(0) - 10000, c.net);
  // The stored balance must agree with the one at the table once the round has stopped.
  EXPECT_EQ(storedUser().money, money(0));
}

// The doubling cases don't depend on the card drawn: 2S 2H makes 15 at best, with an ace, and the
// dealer has 17, a soft 18 or a blackjack. Insurance costs half the first bet, 500, and stays 500
// after a double.
INSTANTIATE_TEST_SUITE_P(
    Showdown, Settlement,
    ::testing::Values(
        SettleCase{"winPaysTheBet", "10S 10H", "10C 8D", 1000, "S", {{kWins, 2000}}, 1000},
        SettleCase{"blackjackPaysOneAndAHalf", "AS KH", "10C 8D", 1000, "", {{kWins, 2500}}, 1500},
        SettleCase{"drawReturnsTheBet", "10S 8H", "10C 8D", 1000, "S", {{kDraws, 1000}}, 0},
        SettleCase{"lossReturnsNothing", "10S 7H", "10C 8D", 1000, "S", {}, -1000},
        SettleCase{"insuranceWonAgainstABlackjack", "10S 9H", "KC AD", 1000, "IS", {{kInsuranceWins, 1500}}, 0},
        SettleCase{"insuranceLost", "10S 10H", "7C AD", 1000, "IS", {{kWins, 2000}}, 500},
        SettleCase{"doubleLost", "2S 2H", "10C 7D", 1000, "D", {}, -2000},
        SettleCase{"insuranceThenDoubleLost", "2S 2H", "7C AD", 1000, "ID", {}, -2500},
        SettleCase{
            "insuranceThenDoubleAgainstABlackjack", "2S 2H", "KC AD", 1000, "ID", {{kInsuranceWins, 1500}}, -1000}),
    ByName());

TEST_F(Showdown, effectsAndChipFlightsFollowEachSeatsResultInTurn) {
  open();
  // User wins and loses an insurance, bot 1 loses, bot 2 draws, bot 3 has a blackjack, bot 4 is bust.
  reachDrawing({{0, "10S 10H"}, {1, "10D 7C"}, {2, "10H 9S"}, {3, "AS KD"}, {4, "10C 10D 5H"}, {5, "8D AC"}}, 1000);
  // Insurance has to come before the stand, which ends the user's turn. The dealer's 8D AC is 19,
  // so the user's 20 wins the bet while the 500 insurance is lost.
  round().onPlayerInsurance(0);
  round().onPlayerStand(0);
  standBots();
  const auto showdown = runUntilState(GS::SHOWDOWN);
  runUntilState(GS::GAME_STOP);

  // Builds the position text an effect must carry. The user's seat has its own position, the bots'
  // are converted from their places, and z is flattened to 0.
  const auto place = [&](int id) {
    const Vec3 p = id == 0 ? userSeatPosition() : Const::convertPos(seatPlace(id), 1600, 900);
    return v({p.x, p.y, 0.0f});
  };
  const std::string user = " " + v({1.0f, 1.0f, 1.0f});
  const std::string bot = " " + v({0.6f, 0.6f, 1.0f});
  const auto effects = journal.with("effect.");
  ASSERT_EQ(effects.size(), 5u);
  // The five effects start in the same frame, one second in; only their order in the journal
  // follows the seats.
  for (const auto& effect : effects) EXPECT_EQ(effect.frame, showdown + kEffects);
  EXPECT_EQ(journal.texts("effect."),
            (std::vector<std::string>{"effect.win " + place(0) + user, "effect.lose " + place(1) + bot,
                                      "effect.draw " + place(2) + bot, "effect.win " + place(3) + bot,
                                      "effect.lose " + place(4) + bot}));

  // Frames are made relative to the showdown so they can be compared with the moments above. The
  // order inside a frame counts too, since whole vectors are compared.
  std::vector<std::pair<std::uint64_t, std::string>> chips;
  for (const auto& entry : journal.with("chips.")) chips.emplace_back(entry.frame - showdown, entry.text);
  // Amounts are the winnings without the stake, which flies back separately: 1,000 for the user
  // and 750 for the bot's blackjack on 500. Lost bets end in 0 and the lost insurance in 1, after
  // the bots' losses. A draw sends back the stake alone.
  EXPECT_EQ(chips, (std::vector<std::pair<std::uint64_t, std::string>>{
                       {kWins, "chips.win 0 1000"},
                       {kWins, "chips.back 0 0"},
                       {kWins, "chips.win 3 750"},
                       {kWins, "chips.back 3 0"},
                       {kLosses, "chips.lose 1 500 0"},
                       {kLosses, "chips.lose 4 500 0"},
                       {kLosses, "chips.lose 0 500 1"},
                       {kDraws, "chips.back 2 0"},
                   }));
  EXPECT_EQ(money(3), 10000 + 750);
  EXPECT_EQ(money(2), 10000);
  EXPECT_EQ(money(1), 10000 - 500);
}

TEST_F(Showdown, aBlackjackOnAStakeTooLargeToPayInFullLeavesTheUserAtTheLargestAmount) {
  // The largest amount is about 9.22e18. After a 7e18 stake some 2.22e18 remains, and a blackjack
  // would pay back 17.5e18, so an unchecked sum would overflow.
  constexpr auto kMost = std::numeric_limits<std::int64_t>::max();
  // Stored before open(), because the table takes the user's balance from the store as it opens.
  storeUserMoney(kMost);
  open();
  reachDrawing({{0, "AS KH"}, {1, "10D 9C"}, {2, "10D 9C"}, {3, "10D 9C"}, {4, "10D 9C"}, {5, "10C 8D"}},
               7000000000000000000);
  standBots();
  runUntilState(GS::GAME_STOP);
  // The winnings alone, 10.5e18, are already too large, so the chips' amount is capped as well as
  // the balance.
  EXPECT_EQ(journal.texts("chips.win 0"), std::vector<std::string>{"chips.win 0 " + std::to_string(kMost)});
  EXPECT_EQ(money(0), kMost);
  EXPECT_EQ(storedUser().money, kMost);
}

TEST_F(Showdown, aRoundOfDrawsGivesEveryStakeBackAndNothingFromTheDealer) {
  open();
  // Six different ways to hold 18, the dealer's included, so the five seats draw.
  reachDrawing({{0, "10S 8H"}, {1, "10D 8C"}, {2, "9H 9S"}, {3, "QS 8D"}, {4, "8C 10D"}, {5, "10C 8D"}}, 1000);
  round().onPlayerStand(0);
  standBots();
  const auto showdown = runUntilState(GS::SHOWDOWN);
  runUntilState(GS::GAME_STOP);
  EXPECT_EQ(journal.count("effect.draw"), 5u);
  EXPECT_EQ(journal.count("chips.win"), 0u);
  EXPECT_EQ(journal.count("chips.lose"), 0u);
  const auto back = journal.with("chips.back");
  ASSERT_EQ(back.size(), 5u);
  for (const auto& entry : back) EXPECT_EQ(entry.frame, showdown + kDraws);
  for (int id = 0; id < 5; ++id) EXPECT_EQ(money(id), 10000) << "seat " << id;
}

// ---- the interstitial after a round ----------------------------------------------------

enum class Block { Nothing, MoneyAtTheMinimum, NotLoaded };

struct CadenceCase {
  const char* name;
  // The first three rounds are the same in each case; only this differs.
  Block fourth;  // what stands in the way at the fourth round end
};

class Interstitial : public Showdown, public ::testing::WithParamInterface<CadenceCase> {
 protected:
  // Plays one round; returns whether an interstitial came at its end (and closes it).
  bool playRoundAndStop() {
    playRoundStanding();
    // The journal keeps the ads of earlier rounds, so a new one shows as a higher count after the
    // single frame that decides.
    const std::size_t shown = journal.count("ads.interstitial");
    engine.frame();
    if (journal.count("ads.interstitial") == shown) {
      EXPECT_EQ(state(), GS::GAME_START);
      return false;
    }
    // EXPECT is used here because ASSERT can't stand in a function that returns a value.
    EXPECT_EQ(engine.timeScale(), 0.0f);
    EXPECT_TRUE(round().showingAd());
    // The ad is still on the screen, so thirty seconds of frames must not start the next round.
    engine.runFrames(frames(30));
    EXPECT_EQ(state(), GS::GAME_STOP) << "the next round waits for the close";
    ads->close();
    EXPECT_EQ(engine.timeScale(), 1.0f);
    // Closing restores the time scale at once, but the state changes only when the next frame
    // runs.
    engine.frame();
    EXPECT_EQ(state(), GS::GAME_START);
    return true;
  }
};

TEST_P(Interstitial, comesAtTheFourthRoundEndOrTheFirstLaterOneWhereNothingStandsInTheWay) {
  const CadenceCase& c = GetParam();
  open({.ads = true});
  for (int played = 1; played <= 3; ++played) {
    EXPECT_FALSE(playRoundAndStop()) << "round " << played;
    EXPECT_EQ(round().roundsWithoutAd(), played);
  }
  // Set after the third round so that it acts at the fourth settlement. Money equal to the minimum
  // bet is enough to hold the ad back; it has to be above it.
  observer.whenSettled = [&] {
    if (c.fourth == Block::MoneyAtTheMinimum) seats().getUserByPlayerId(0).money = round().moneyReq;
  };
  ads->interstitialLoaded = c.fourth != Block::NotLoaded;
  const bool atFourth = playRoundAndStop();
  EXPECT_EQ(atFourth, c.fourth == Block::Nothing);
  // A round end that was blocked still counts, giving 4, and only an ad that was shown sets the
  // count back to 0. That is why the fifth round end can bring the ad without three more rounds.
  EXPECT_EQ(round().roundsWithoutAd(), atFourth ? 0 : 4);
  if (atFourth) return;

  // Replaces the earlier hook, which would otherwise set the money back to the minimum at the
  // fifth settlement too.
  observer.whenSettled = [&] { seats().getUserByPlayerId(0).money = 5000; };
  ads->interstitialLoaded = true;
  EXPECT_TRUE(playRoundAndStop()) << "the fifth round end";
  EXPECT_EQ(round().roundsWithoutAd(), 0);
}

INSTANTIATE_TEST_SUITE_P(Showdown, Interstitial,
                         ::testing::Values(CadenceCase{"nothingInTheWay", Block::Nothing},
                                           CadenceCase{"moneyEqualToTheMinimumBet", Block::MoneyAtTheMinimum},
                                           CadenceCase{"noInterstitialLoaded", Block::NotLoaded}),
                         ByName());

// The settings panel as the round engine sees it: only whether it is open.
class OpenSettingsPanel : public platform::Component, public SettingsPanel {
 public:
  // Registering as the instance makes the panel visible to the code that asks whether settings are
  // open.
  void awake() override { SettingsPanel::Instance = selfRef<SettingsPanel>(this); }
  void onShowSetting() override {}
  void onHideSetting() override {}
  bool isShown() const override { return true; }
};

struct NeverClosedCase {
  const char* name;
  bool panelOpen;
};

class InterstitialWait : public Showdown {
 protected:
  // Plays to the fourth round end, where the interstitial comes.
  void playToTheInterstitial() {
    // The frame after each round lets the table decide about the ad; after the fourth the count is
    // due, and the ad stops the clock.
    open({.ads = true});
    for (int played = 1; played <= 4; ++played) {
      playRoundStanding();
      engine.frame();
    }
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    ASSERT_EQ(journal.count("ads.interstitial"), 1u);
    ASSERT_EQ(engine.timeScale(), 0.0f);
  }
};

class InterstitialNeverClosed : public InterstitialWait, public ::testing::WithParamInterface<NeverClosedCase> {};

// A network that took its ad off the screen but never reported the close: the table waits
// 30 s for it, then goes on and clears what may be left of the ad.
TEST_P(InterstitialNeverClosed, goneFromTheScreenItHoldsTheTableThirtySecondsThenTheRoundsGoOn) {
  ASSERT_NO_FATAL_FAILURE(playToTheInterstitial());
  // Off the screen but with no close reported, which is what starts the thirty-second limit
  // mattering.
  ads->onScreen = false;
  // The panel is added only now, because the four rounds before needed a running clock.
  if (GetParam().panelOpen) engine.createObject("settings").addComponent<OpenSettingsPanel>();

  // The time scale is 0 here, so the wait has to count real time; a wait in game time would never
  // end.
  engine.runFrames(frames(30));
  EXPECT_EQ(state(), GS::GAME_STOP) << "the close may still come";
  EXPECT_EQ(journal.count("ads.dismissed"), 0u);
  engine.runFrames(frames(1));
  EXPECT_EQ(state(), GS::GAME_START);
  EXPECT_EQ(journal.count("ads.dismissed"), 1u);
  EXPECT_FALSE(round().showingAd());
  EXPECT_EQ(engine.timeScale(), GetParam().panelOpen ? 0.0f : 1.0f) << "the panel keeps its own pause";
  // With the panel open the clock stays at 0, so the table could not get on to the betting.
  if (GetParam().panelOpen) return;
  runUntilState(GS::PLAYER_BET, frames(3));
  round().onCloseAd();  // the close that came too late changes nothing
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_EQ(state(), GS::PLAYER_BET);
}

INSTANTIATE_TEST_SUITE_P(Showdown, InterstitialNeverClosed,
                         ::testing::Values(NeverClosedCase{"tableRunning", false},
                                           NeverClosedCase{"settingsPanelOpen", true}),
                         ByName());

// As on a phone, the table does not run under an ad the player has not closed, however long.
TEST_F(InterstitialWait, stillOnScreenItHoldsTheTableUntilThePlayerClosesIt) {
  ASSERT_NO_FATAL_FAILURE(playToTheInterstitial());
  const std::int64_t before = money(0);
  // Four times the limit that applies to an ad gone from the screen.
  engine.runFrames(frames(120));
  EXPECT_EQ(state(), GS::GAME_STOP);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  EXPECT_EQ(journal.count("ads.dismissed"), 0u);
  EXPECT_EQ(money(0), before);
  ads->close();
  runUntilState(GS::PLAYER_BET, frames(3));
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(Showdown, withoutAnAdvertisingControllerRoundsSimplyGoOn) {
  open();
  for (int played = 1; played <= 5; ++played) {
    playRoundStanding();
    engine.frame();
    EXPECT_EQ(state(), GS::GAME_START);
    EXPECT_EQ(engine.timeScale(), 1.0f);
  }
  // With nothing to show, the count just keeps growing past four.
  EXPECT_EQ(round().roundsWithoutAd(), 5);
}

}  // namespace
}  // namespace round_test
