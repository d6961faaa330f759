// The round's states and their timers, frame by frame on the virtual clock.

#include <algorithm>

#include "tests/round/round_fixture.h"

namespace round_test {
namespace {

using GS = GameStates;

// Every expected time below is counted in frames at 64 per second, so frames(0.5) is 32 and
// frames(1.5) is 96. The virtual clock moves only when a test runs frames, which is why exact
// equality is asked for and no tolerance is given.
class RoundFlow : public RoundTable {};

TEST_F(RoundFlow, bettingOpensTwoSecondsOfRealTimeAfterTheSceneStartsObserversFirst) {
  open();
  EXPECT_EQ(state(), GS::GAME_START);
  EXPECT_EQ(round().moneyReq, 500);
  const auto opened = runUntilState(GS::PLAYER_BET);
  // open() loads the scene without running a frame, so the count since the start is the absolute
  // frame number, here 128.
  EXPECT_EQ(opened, frames(2));
  EXPECT_EQ(journal.firstFrame("log Start game"), opened);
  EXPECT_EQ(journal.firstFrame("table.onPlayerBet"), opened);
  // Both calls fall in the same frame, so frame numbers cannot tell their order; the positions in
  // the journal can.
  EXPECT_LT(journal.indexOf("obs.opened"), journal.indexOf("table.onPlayerBet"));
}

TEST_F(RoundFlow, withoutTheSoundManagerTheTableGoesBackToTheLobbyButStillSetsItselfUp) {
  // The minimum bet has to be in the settings before open(), because the round takes it up while
  // the scene is being set up.
  engine.settings().setInt("key_money_req", 700);
  open({.sound = false});
  ASSERT_TRUE(RazuzoManager::Instance);
  EXPECT_EQ(round().moneyReq, 700);
  // The change of scene is only pending here and takes effect in the next frame. Until then the
  // round manager still exists and can be examined; afterwards its Instance is empty.
  EXPECT_TRUE(engine.hasPendingScene());
  engine.frame();
  EXPECT_EQ(engine.sceneName(), "lobby");
  EXPECT_FALSE(RazuzoManager::Instance);
}

TEST_F(RoundFlow, theFifthBetStartsTheDealInsideItsCallAndNothingIsForced) {
  open();
  runUntilState(GS::PLAYER_BET);
  for (int id = 0; id < 4; ++id) round().onPlayerBet(id, 1000);
  EXPECT_EQ(state(), GS::PLAYER_BET);
  // The last missing bet moves the state before onPlayerBet returns, so no frame is run between
  // the call and the checks. Six hands of two cards, five seats and the dealer, leave 40 of the 52
  // cards.
  round().onPlayerBet(4, 1000);
  EXPECT_EQ(state(), GS::DEAL_CARDS);
  EXPECT_EQ(round().mapUserCards.size(), 6u);
  EXPECT_EQ(round().deck().cards().size(), 52u - 12u);
  // Eight seconds is longer than the six-second betting time, so a betting timer that had survived
  // the early deal would have logged its line by now.
  engine.runFrames(frames(8));
  EXPECT_EQ(logged("Player bet"), 0u);
  EXPECT_EQ(journal.count("obs.bet"), 5u);
  EXPECT_EQ(journal.with("obs.bet").back().text, "obs.bet 4 1000");
}

// Without storedMoneyReq the setting is left unwritten and the minimum is 500. The forced bet is
// the smaller of the minimum and the seat's money: 500 against 10000 gives 500, 500 against 300
// gives 300.
struct ForcedCase {
  const char* name;
  std::optional<int> storedMoneyReq;
  std::int64_t userMoney;
  std::int64_t forcedBet;
};

class ForcedBets : public RoundTable, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedBets, missingBetsAreTakenWhenTheBettingTimeRunsOutAndTheDealFollowsASecondLater) {
  const ForcedCase& c = GetParam();
  if (c.storedMoneyReq) engine.settings().setInt("key_money_req", *c.storedMoneyReq);
  storeUserMoney(c.userMoney);
  open();
  const auto opened = runUntilState(GS::PLAYER_BET);
  for (int id = 1; id < 4; ++id) round().onPlayerBet(id, 1000);  // seat 4 and the user do not bet
  // Stops one frame short of the limit, at 383 of 384 frames, so that the single frame after it
  // proves the exact moment of the forced bets.
  engine.runFrames(frames(6) - 1);
  EXPECT_EQ(logged("Player bet"), 0u);
  EXPECT_EQ(round().mapBet.size(), 3u);
  engine.frame();
  EXPECT_EQ(journal.firstFrame("log Player bet"), opened + frames(6));
  // The bot in seat 4 starts with 10000, so its forced bet depends only on the minimum, whatever
  // the user of this case owns.
  const std::int64_t botForced = std::min<std::int64_t>(round().moneyReq, 10000);
  // The three chosen bets come first, then the forced ones in seat order. Only the forced ones
  // carry the suffix, which is how an observer tells them apart.
  EXPECT_EQ(journal.texts("obs.bet"), (std::vector<std::string>{"obs.bet 1 1000", "obs.bet 2 1000", "obs.bet 3 1000",
                                                                "obs.bet 0 " + std::to_string(c.forcedBet) + " forced",
                                                                "obs.bet 4 " + std::to_string(botForced) + " forced"}));
  EXPECT_EQ(round().mapBet.at(0), c.forcedBet);
  EXPECT_EQ(money(0), c.userMoney - c.forcedBet);
  // The stake is already taken from the stored user as well, not just from the one in memory:
  // 10000 less 500 is stored as 9500.
  EXPECT_EQ(storedUser().money, c.userMoney - c.forcedBet);
  EXPECT_EQ(journal.with("table.onDrawMoneyBet 0").size(), 1u);
  EXPECT_EQ(journal.with("table.onDrawMoneyBet 0").front().text,
            "table.onDrawMoneyBet 0 " + std::to_string(c.forcedBet) + " 0 0");
  // Forcing the last bets does not deal inside the call as a fifth chosen bet does. The state
  // stays for another 64 frames, and the deal comes 448 frames after the opening.
  EXPECT_EQ(state(), GS::PLAYER_BET);
  EXPECT_EQ(runUntilState(GS::DEAL_CARDS), opened + frames(7));
}

INSTANTIATE_TEST_SUITE_P(RoundFlow, ForcedBets,
                         ::testing::Values(ForcedCase{"minimumBetByDefault", std::nullopt, 10000, 500},
                                           ForcedCase{"storedMinimumBet", 2000, 10000, 2000},
                                           ForcedCase{"allTheMoneyWhenLessThanTheMinimum", std::nullopt, 300, 300}),
                         ByName());

TEST_F(RoundFlow, aSeatBetsOnceAndOnlyWhileBettingIsOpen) {
  storeUserMoney(3000);
  open();
  // A snapshot includes the stored user and the length of the journal, so equality also proves
  // that a refused bet wrote nothing and called no view or observer.
  const Snapshot beforeBetting = snapshot();
  round().onPlayerBet(0, 1000);
  EXPECT_EQ(snapshot(), beforeBetting) << "a bet before betting opens";

  runUntilState(GS::PLAYER_BET);
  round().onPlayerBet(0, 5000);
  EXPECT_EQ(round().mapBet.at(0), 3000) << "more than the seat holds stakes all of it";
  EXPECT_EQ(money(0), 0);
  const Snapshot afterBet = snapshot();
  round().onPlayerBet(0, 500);
  EXPECT_EQ(snapshot(), afterBet) << "a second bet of the same seat";

  // The bots have not bet, so this runs through the forced bets, and seat 1 already has a stake
  // when its late bet arrives.
  runUntilState(GS::DEAL_CARDS);
  const Snapshot dealing = snapshot();
  round().onPlayerBet(1, 500);
  EXPECT_EQ(snapshot(), dealing) << "a late bet";
}

TEST_F(RoundFlow, eachSeatThenTheDealerTakeTwoConsecutiveCardsFromTheFrontOfTheShuffledDeck) {
  open();
  betAll(500);
  // This is the observer's own copy, taken when the shuffle was announced. The round's deck has
  // since lost the dealt cards and could not serve for the comparison.
  const std::vector<Card>& shuffled = observer.shuffled;
  ASSERT_EQ(shuffled.size(), 52u);
  std::vector<Card> fresh = DeckCard().cards();
  EXPECT_NE(shuffled, fresh) << "the deck is shuffled before the deal";
  // Player 5 is the dealer. Player id takes cards 2*id and 2*id+1, so player 3 has cards 6 and 7,
  // the dealer 10 and 11, and the remaining deck begins at card 12.
  for (int id = 0; id <= 5; ++id) {
    const Hand& hand = round().mapUserCards.at(id);
    EXPECT_EQ(hand[0], shuffled[static_cast<std::size_t>(2 * id)]) << "player " << id;
    EXPECT_EQ(hand[1], shuffled[static_cast<std::size_t>(2 * id + 1)]) << "player " << id;
    EXPECT_FALSE(hand[2].has_value());
  }
  EXPECT_EQ(round().deck().cards(), std::vector<Card>(shuffled.begin() + 12, shuffled.end()));
}

TEST_F(RoundFlow, aShuffleThatKeepsTheOrderDealsTheDeckInItsConstructionOrder) {
  // Always drawing the highest index leaves each card where it is. The source is global to
  // CollectionUtil, so it must be set before the deal, and the fixture's destructor takes it out
  // again for later tests.
  CollectionUtil::setDrawSource([](int n) { return n - 1; });
  open();
  betAll(500);
  // A new deck runs through the suits S, H, D, C within each rank, starting from the twos. Twelve
  // cards use up the twos, threes and fours, which leaves the five of spades in front.
  const std::map<int, std::string> expected{{0, "2S 2H"}, {1, "2D 2C"}, {2, "3S 3H"},
                                            {3, "3D 3C"}, {4, "4S 4H"}, {5, "4D 4C"}};
  for (const auto& [id, text] : expected) EXPECT_EQ(round().mapUserCards.at(id), handOf(text)) << "player " << id;
  EXPECT_EQ(round().deck().cards().front(), handOf("5S")[0]);
}

TEST_F(RoundFlow, theDealIsShownAfterHalfAGameSecondAndCheckedAfterFiveAndOneRealSeconds) {
  open();
  betAll(500);
  const auto dealt = now();
  const auto checked = runUntilState(GS::CHECK_CARDS);
  EXPECT_EQ(journal.firstFrame("table.onDealCardDraw"), dealt + frames(0.5));
  // The views get 32 frames after the deal, the check 320 frames later. Each phase writes its log
  // line as it ends, so "deal card" appears in the frame in which CHECK_CARDS begins.
  EXPECT_EQ(checked, dealt + frames(0.5) + frames(5));
  EXPECT_EQ(journal.firstFrame("log deal card"), checked);
  const auto drawing = runUntilState(GS::PLAYER_DRAW_ONE_MORE_CARD);
  EXPECT_EQ(drawing, checked + frames(1));
  EXPECT_EQ(journal.firstFrame("log check card"), drawing);
  EXPECT_EQ(journal.firstFrame("log player more card"), drawing);
}

TEST_F(RoundFlow, fiveBlackjacksGoFromTheCheckStraightToTheShowdown) {
  open();
  betAll(1000);
  // The hands are replaced while the state is still DEAL_CARDS, because the check that follows
  // looks for blackjacks. With all five seats holding one, nobody has a move left and the dealer's
  // 19 is never revealed or added to.
  setHands({{0, "AS KH"}, {1, "AH QD"}, {2, "AD JC"}, {3, "AC 10S"}, {4, "KD AS"}, {5, "10C 9D"}});
  const auto checked = runUntilState(GS::CHECK_CARDS);
  EXPECT_EQ(runUntilState(GS::SHOWDOWN), checked + frames(1));
  EXPECT_EQ(logged("player more card"), 0u);
  runUntilState(GS::GAME_STOP);
  EXPECT_EQ(journal.count("table.onShowCardDealer"), 0u);
  EXPECT_EQ(journal.count("obs.reveal"), 0u);
  EXPECT_EQ(journal.count("obs.dealerDraw"), 0u);
  // A blackjack pays three to two: the stake of 1000 comes back with 1500 on top, so 10000 becomes
  // 11500.
  EXPECT_EQ(money(0), 10000 + 1500);
}

TEST_F(RoundFlow, theDrawingPhaseWaitsForTheUserAndEndsAtTheNextHalfSecondPoll) {
  open();
  reachDrawing({{0, "10S 9H"}, {1, "10D 8C"}, {2, "10D 8C"}, {3, "10D 8C"}, {4, "10D 8C"}, {5, "10C 7D"}});
  const auto drawing = now();
  // Nothing plays the bots in this scene unless the bots option is set, so they are stood by hand;
  // after that only the user holds up the phase.
  standBots();
  engine.runFrames(frames(120));
  EXPECT_EQ(state(), GS::PLAYER_DRAW_ONE_MORE_CARD) << "no time limit while the user has not finished";
  round().onPlayerStand(0);
  // The phase can end only on a multiple of 32 frames. After 7680 frames 240 polls have passed,
  // the one in the current frame included, so the stand is noticed at poll 241, frame 7712 of the
  // phase.
  const auto polls = (now() - drawing) / frames(0.5) + 1;
  EXPECT_EQ(runUntilState(GS::DEALER_DRAW_CARD_OR_SHOW_DOWN), drawing + polls * frames(0.5));
  EXPECT_EQ(logged("player more card"), 1u);
}

struct DealerCase {
  const char* name;
  const char* seats;  // every seat's hand
  const char* dealer;
  const char* totals;  // shown for the dealer
  int type;
  std::uint64_t draws;
};

class DealerTurn : public RoundTable, public ::testing::WithParamInterface<DealerCase> {};

TEST_P(DealerTurn, revealsShowsItsPointsAndDrawsAtGameTimeOffsets) {
  const DealerCase& c = GetParam();
  open();
  reachDrawing({{0, c.seats}, {1, c.seats}, {2, c.seats}, {3, c.seats}, {4, c.seats}, {5, c.dealer}});
  // Every seat stands in the same frame, so the drawing phase ends at its next poll and the
  // dealer's timing is measured from a known state.
  for (int id = 0; id < 5; ++id) round().onPlayerStand(id);
  const auto turn = runUntilState(GS::DEALER_DRAW_CARD_OR_SHOW_DOWN);
  const auto showdown = runUntilState(GS::SHOWDOWN);

  const auto revealed = turn + frames(1.5);
  EXPECT_EQ(journal.firstFrame("table.onShowCardDealer"), revealed);
  EXPECT_EQ(journal.firstFrame("obs.reveal"), revealed);
  const Vec3 dealerCards = cardPlace(5);
  // Seats that only stand have no points shown here, so the single entry is the dealer's.
  ASSERT_EQ(journal.count("points"), 1u);
  EXPECT_EQ(journal.with("points").front().frame, revealed + frames(1));
  // The points are shown at the x and y of the dealer's cards but with z set to 0: (1.25,-2,5)
  // becomes (1.25,-2,0).
  EXPECT_EQ(journal.with("points").front().text,
            "points " + v({dealerCards.x, dealerCards.y, 0.0f}) + " " + c.totals + " 5 " + std::to_string(c.type));
  const auto draws = journal.with("table.onDrawDealerHitCard");
  ASSERT_EQ(draws.size(), c.draws);
  for (std::size_t i = 0; i < draws.size(); ++i) {
    // The first draw comes 96 frames after the points and each further one 128 frames later. For
    // one draw, counted from the start of the turn: reveal at 96, points at 160, draw at 256,
    // showdown at 384.
    EXPECT_EQ(draws[i].frame, revealed + frames(1) + frames(1.5) + i * frames(2)) << "draw " << i;
  }
  EXPECT_EQ(showdown, revealed + frames(2.5) + c.draws * frames(2));
  EXPECT_EQ(journal.firstFrame("log dealer more card"), showdown);
  EXPECT_EQ(logged("dealer more card"), 1u);
  EXPECT_EQ(CardHandRanking::totalNumberHandCards(round().mapUserCards.at(5)), static_cast<int>(2 + c.draws));
}

// The hard sixteen draws exactly once whatever card comes, since even an ace makes it 17. In the
// last case 10, 10 and 5 make 25 for every seat, so the same sixteen has nobody left to beat and
// stays at two cards.
INSTANTIATE_TEST_SUITE_P(RoundFlow, DealerTurn,
                         ::testing::Values(DealerCase{"blackjackDrawsNothing", "10S 9H", "KS AH", "[11,21]", 1, 0},
                                           DealerCase{"seventeenStands", "10S 9H", "10C 7D", "[17]", 0, 0},
                                           DealerCase{"sixteenDrawsOnce", "10S 9H", "10C 6D", "[16]", 0, 1},
                                           DealerCase{"noDrawWhenEverySeatIsBust", "10S 10H 5D", "10C 6D", "[16]", 0,
                                                      0}),
                         ByName());

// While the game is paused (time scale 0) only the real-time waits run on: the betting
// time, the dealing and check pauses, the drawing polls, the dealer's first pause, the
// showdown's last pause, the stop and the start.
TEST_F(RoundFlow, whilePausedOnlyTheRealTimeWaitsRunOn) {
  open();
  // Time scale 0 stops game time while frames and real time go on, so running frames in this state
  // shows which of the two a wait is counted in.
  const auto pausedFor = [&](std::uint64_t count) {
    engine.setTimeScale(0.0f);
    engine.runFrames(count);
    engine.setTimeScale(1.0f);
  };
  const auto opened = runUntilState(GS::PLAYER_BET);
  engine.setTimeScale(0.0f);
  EXPECT_EQ(runUntilState(GS::DEAL_CARDS), opened + frames(7)) << "the betting time runs out";
  // The deal is held in its game-time pause, so the state is still DEAL_CARDS and the hands can be
  // replaced before the check.
  setHands({{0, "10S 9H"}, {1, "10D 9C"}, {2, "10D 9C"}, {3, "10D 9C"}, {4, "10D 9C"}, {5, "10C 7D"}});
  engine.runFrames(frames(3));
  EXPECT_EQ(journal.count("table.onDealCardDraw"), 0u) << "the pause after the deal is game time";
  engine.setTimeScale(1.0f);
  // Only half a game second is left, so 100 frames are ample. The frame found becomes the base for
  // the real-time waits that follow.
  engine.runUntil([&] { return journal.count("table.onDealCardDraw") > 0; }, 100);
  const auto shown = now();

  engine.setTimeScale(0.0f);
  EXPECT_EQ(runUntilState(GS::CHECK_CARDS), shown + frames(5));
  const auto drawing = runUntilState(GS::PLAYER_DRAW_ONE_MORE_CARD);
  EXPECT_EQ(drawing, shown + frames(6));
  for (int id = 0; id < 5; ++id) round().onPlayerStand(id);
  const auto turn = runUntilState(GS::DEALER_DRAW_CARD_OR_SHOW_DOWN);
  EXPECT_EQ(turn, drawing + frames(0.5)) << "the drawing polls run on";
  // Four seconds would cover both the reveal at 1.5 and the points a second later. Only the reveal
  // arrives, which separates the dealer's real-time pause from his game-time one.
  engine.runFrames(frames(4));
  EXPECT_EQ(journal.firstFrame("table.onShowCardDealer"), turn + frames(1.5));
  EXPECT_EQ(journal.count("points"), 0u) << "the dealer's points wait in game time";
  engine.setTimeScale(1.0f);
  const auto resumed = now();
  const auto showdown = runUntilState(GS::SHOWDOWN);
  EXPECT_EQ(journal.firstFrame("points"), resumed + frames(1));
  // The dealer's 17 draws nothing, so the showdown follows the points by 1.5 seconds: 64 and 96
  // frames make 160 from the resumption.
  EXPECT_EQ(showdown, resumed + frames(2.5));

  pausedFor(frames(3));
  EXPECT_EQ(journal.count("effect."), 0u) << "the settlement waits in game time";
  engine.runUntil([&] { return journal.count("obs.settled") > 0; }, 1000);
  // The three paused seconds are added in full to the 5.5 seconds of settlement, so no part of the
  // settlement ran during the pause.
  EXPECT_EQ(now(), showdown + frames(3) + frames(5.5));
  const auto settled = now();
  engine.setTimeScale(0.0f);
  EXPECT_EQ(runUntilState(GS::GAME_STOP), settled + frames(6));
  // The stop has no wait of its own, but it is handled by the next pass of the main loop and so
  // costs one frame even while paused.
  EXPECT_EQ(runUntilState(GS::GAME_START), settled + frames(6) + 1);
  EXPECT_EQ(runUntilState(GS::PLAYER_BET), settled + frames(6) + 1 + frames(2));
}

TEST_F(RoundFlow, theNextRoundStartsWithEmptyRoundDataAndAFullDeck) {
  open();
  playRoundStanding();
  const auto stopped = now();
  EXPECT_EQ(journal.firstFrame("log show down"), stopped);
  EXPECT_EQ(state(), GS::GAME_STOP) << "the stop waits for the main loop even after 0 s";
  // The data of the finished round stays readable throughout GAME_STOP and is cleared on the way
  // to GAME_START, one frame later.
  EXPECT_FALSE(round().mapBet.empty());
  engine.frame();
  EXPECT_EQ(state(), GS::GAME_START);
  EXPECT_EQ(journal.firstFrame("log stop game"), stopped + 1);
  EXPECT_TRUE(round().mapBet.empty());
  EXPECT_TRUE(round().mapInsurance.empty());
  EXPECT_TRUE(round().mapUserCards.empty());
  EXPECT_TRUE(round().listUserSelectDouble.empty());
  EXPECT_TRUE(round().listUserSelectStand.empty());
  EXPECT_TRUE(round().listUserSelectInsurance.empty());
  // The new deck is full and in construction order, because shuffling is left to the next deal.
  EXPECT_EQ(round().deck().cards(), DeckCard().cards());
  EXPECT_EQ(journal.count("table.onClearEndRound"), 1u);
  EXPECT_EQ(journal.count("effect.reset"), 1u);

  EXPECT_EQ(runUntilState(GS::PLAYER_BET), stopped + 1 + frames(2));
  EXPECT_EQ(journal.count("obs.opened"), 2u);
  playRoundStanding();
  EXPECT_EQ(logged("show down"), 2u);
}

TEST_F(RoundFlow, observersHearTheRoundInOrderFromTheMoneyEachSeatBetsFrom) {
  // Seat 3 is stored with no money before the scene opens, so the round finds a bot that could not
  // bet.
  User broke = *User::fromStoredText(Const::USER_DUMMY);
  broke.money = 0;
  engine.settings().setString("player.3", broke.toJson());
  open();
  std::vector<std::int64_t> atOpening;
  // The callback runs inside the opening call, before any seat can have bet, so it records the
  // money each stake is taken from.
  observer.whenBettingOpened = [&] {
    for (int id = 0; id < 5; ++id) atOpening.push_back(money(id));
  };
  std::size_t creditsBeforeSettled = 0;
  // The prefix takes in every call to a seat view, money changes included. The count at the
  // announcement is compared with the count when the round has stopped, so a late credit would
  // show as a difference.
  observer.whenSettled = [&] { creditsBeforeSettled = journal.count("seat"); };
  // The dealer is given 16 so that he must draw; without that there would be no obs.dealerDraw
  // entry to place in the order.
  reachDrawing({{0, "10S 10H"}, {1, "10D 8C"}, {2, "10D 8C"}, {3, "10D 8C"}, {4, "10D 8C"}, {5, "10C 6D"}});
  for (int id = 0; id < 5; ++id) round().onPlayerStand(id);
  const auto showdown = runUntilState(GS::SHOWDOWN);
  runUntilState(GS::GAME_STOP);

  EXPECT_EQ(atOpening, (std::vector<std::int64_t>{10000, 10000, 10000, 10000, 10000}))
      << "a broke bot is renewed before betting opens";
  const long opened = journal.indexOf("obs.opened");
  const long firstBet = journal.indexOf("obs.bet");
  const long shuffled = journal.indexOf("obs.shuffled");
  const long stood = journal.indexOf("obs.stand");
  const long revealed = journal.indexOf("obs.reveal");
  const long drew = journal.indexOf("obs.dealerDraw");
  const long settled = journal.indexOf("obs.settled");
  EXPECT_TRUE(opened < firstBet && firstBet < shuffled && shuffled < stood && stood < revealed && revealed < drew &&
              drew < settled);
  // The five steps of the settlement add up to 64 + 96 + 32 + 96 + 64 = 352 frames, the 5.5
  // seconds measured in the pause test.
  EXPECT_EQ(journal.firstFrame("obs.settled"),
            showdown + frames(1) + frames(1.5) + frames(0.5) + frames(1.5) + frames(1));
  EXPECT_EQ(creditsBeforeSettled, journal.count("seat")) << "no credit after the settlement is announced";
  EXPECT_EQ(observer.settledBets.size(), 5u);
}

TEST_F(RoundFlow, roundsGoRoundTheStateGraphAndAJumpOutOfItIsWrittenInTheLog) {
  open();
  playRoundStanding();
  runUntilState(GS::GAME_START);
  runUntilState(GS::PLAYER_BET);
  // The log is searched before the jump below, as that adds the very line which a regular round
  // must not produce.
  for (const std::string& line : logLines()) {
    EXPECT_EQ(line.find("may not be followed"), std::string::npos) << line;
  }
  // Calling the showdown's timer directly during the betting skips the states between. The graph
  // only reports such a step and does not prevent it.
  round().timerShowDown();
  EXPECT_EQ(state(), GS::SHOWDOWN) << "the state is entered all the same";
  EXPECT_EQ(logged("round: PLAYER_BET may not be followed by SHOWDOWN"), 1u);
}

TEST(StateGraph, eachStateLeadsOnlyToTheStatesThatMayFollowIt) {
  using razuzo::RazuzoManager;
  // CHECK_CARDS has two successors, the showdown when every seat has a blackjack and otherwise the
  // drawing phase. mayFollow is static, so the graph is tested without an engine or a scene.
  EXPECT_TRUE(RazuzoManager::mayFollow(GS::CHECK_CARDS, GS::SHOWDOWN)) << "five blackjacks";
  EXPECT_TRUE(RazuzoManager::mayFollow(GS::CHECK_CARDS, GS::PLAYER_DRAW_ONE_MORE_CARD));
  EXPECT_TRUE(RazuzoManager::mayFollow(GS::GAME_STOP, GS::GAME_START));
  EXPECT_FALSE(RazuzoManager::mayFollow(GS::PLAYER_BET, GS::SHOWDOWN));
  EXPECT_FALSE(RazuzoManager::mayFollow(GS::SHOWDOWN, GS::PLAYER_BET));
  // Entering GAME_START again from itself counts as a jump too.
  EXPECT_FALSE(RazuzoManager::mayFollow(GS::GAME_START, GS::GAME_START));
}

}  // namespace
}  // namespace round_test
