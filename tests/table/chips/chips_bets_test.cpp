/*
 * Follows the chips and the amount labels of a round from bet to Reset, through a double, an
 * insurance and the settlement. A bet makes a pile at the seat whose chips fly to the chip place,
 * while a label there shows the amount. The manager keeps stacks and labels in maps by player,
 * separately for bets and insurances, and lists the stacks in listChipTrash so that Reset can
 * remove them. Tests advance time until the flights are over before they compare final positions,
 * or look at once to see where a pile was made. The last test class checks the label's controller
 * alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/text_label.h"
#include "rules/const.h"
#include "table/chips/roru_money_bet_view_controller.h"
#include "table/controller/table_layout.h"
#include "tests/table/view_fixture_cards.h"

namespace razuzo::cards_test {
namespace {

using platform::GameObject;
using platform::TextAlign;
using platform::Vec3;

class BetFixture : public TableViewsFixture {
 protected:
  // The chips start at the seat and land on the chip place. The flag decides whether stack and
  // label go into the maps for bets or into those for insurances.
  void bet(int playerId, std::int64_t money, bool isInsurance = false) {
    chips->onDrawMoneyBet(playerId, money, seatOf(playerId), chipPlaceOf(playerId), isInsurance);
  }
  void doubleBet(int playerId, std::int64_t money) {
    chips->onDrawMoneyBetDouble(playerId, money, seatOf(playerId), chipPlaceOf(playerId));
  }
  static Vec3 seatOf(int playerId) { return kSeatPlaces[static_cast<std::size_t>(playerId)]; }
  static Vec3 chipPlaceOf(int playerId) { return kChipPlaces[static_cast<std::size_t>(playerId)]; }
  // The at() lookups throw for a player without an entry, so a missing label fails the test and is
  // not silently added.
  GameObject& betLabel(int playerId) const { return *chips->mapPlayerViewBet.at(playerId); }
  GameObject& insuranceLabel(int playerId) const { return *chips->mapPlayerViewInsurance.at(playerId); }
  static platform::TextLabel& textOf(GameObject& label) {
    return *label.getComponent<RoruMoneyBetViewController>()->txViewMoney;
  }
  // The amount's box keeps clear of the pile on the label's place (a chip is 1 across) and
  // of the columns a tall pile adds to the left.
  static void expectAmountRightOfChips(GameObject& label) {
    const platform::TextLabel& text = textOf(label);
    // The text object's position is the middle of its box, so half the width leads to the left
    // edge. The limit of 0.5 is half a chip, the part of the pile that reaches to the right of its
    // centre.
    const float boxLeft = text.gameObject().position().x - text.size.x * 0.5f;
    EXPECT_GE(boxLeft - label.position().x, 0.5f) << "the amount lies clear of the chips";
  }
  static void expectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
  }
  // Chip i of a column flight stands 0.3 above the one before it.
  static void expectColumn(GameObject& stack, Vec3 base, const char* what) {
    // Chip 0 lies on the base itself, so chip 2 is expected 0.6 above it. A stack without children
    // passes unchecked, which is why callers know the stack is filled.
    for (std::size_t i = 0; i < stack.childCount(); ++i) {
      expectNear(stack.child(i)->position(), {base.x, base.y + 0.3f * static_cast<float>(i), base.z}, what);
    }
  }
};

struct SeatSide {
  int playerId;
  // Tells only how the text is aligned within its box: right-aligned when true. The box stands to
  // the right of the chips for both values.
  bool left;
};

class RazuzoChipManagerBetTest : public BetFixture, public ::testing::WithParamInterface<SeatSide> {};

TEST_P(RazuzoChipManagerBetTest, aBetShowsItsShortAmountBesideItsChipsOnTheChipPlace) {
  const SeatSide row = GetParam();
  bet(row.playerId, 12'345);
  GameObject& label = betLabel(row.playerId);
  EXPECT_EQ(label.parent(), panel);
  EXPECT_EQ(label.localScale(), platform::kOne);
  expectNear(label.position(), chipPlaceOf(row.playerId), "label");
  EXPECT_EQ(textOf(label).text, Const::getStringViewMoneyShort(12'345));
  EXPECT_EQ(textOf(label).alignment, row.left ? TextAlign::MiddleRight : TextAlign::MiddleLeft);
  expectAmountRightOfChips(label);

  GameObject& stack = *chips->mapPlayerChipBet.at(row.playerId);
  EXPECT_EQ(stack.childCount(), 7u);
  // The first chip leaves at once; the next still lies on the pile made at the seat.
  expectNear(stack.child(1)->position(), seatOf(row.playerId) + Vec3{0.0f, 0.3f, 0.0f}, "the chips start at the seat");
  // The list and the map refer to the same stack; the list is what Reset clears by, so each new
  // stack has to be entered there.
  EXPECT_EQ(chips->listChipTrash, (std::vector<GameObject*>{&stack}));
  seconds(2.0);
  expectColumn(stack, chipPlaceOf(row.playerId), "chips on the chip place, the printed circle");
  // A plain bet must not leave an entry in the insurance map, where settlement would later look
  // for one.
  EXPECT_TRUE(chips->mapPlayerChipInsurance.empty());
}

INSTANTIATE_TEST_SUITE_P(RazuzoChipManagerSeats, RazuzoChipManagerBetTest,
                         ::testing::Values(SeatSide{0, false}, SeatSide{1, true}, SeatSide{2, true}, SeatSide{3, false},
                                           SeatSide{4, false}));

class RazuzoChipManagerDoubleTest : public BetFixture {};

TEST_F(RazuzoChipManagerDoubleTest, aDoubleMergesTheEarlierChipsOverTheNewOnesAndItsLabelReadsTheWholeStake) {
  bet(3, 1'600);  // 1000, 500, 100
  seconds(2.0);
  const platform::Ref<GameObject> oldStack = chips->mapPlayerChipBet.at(3)->ref();
  const platform::Ref<GameObject> oldLabel = betLabel(3).ref();
  // The chips are remembered before the double, since the stack that holds them is destroyed by it
  // while the chips themselves move on to the new stack.
  std::vector<GameObject*> earlierChips = oldStack->children();

  doubleBet(3, 1'600);
  EXPECT_FALSE(oldStack) << "the emptied stack is gone at once";
  EXPECT_FALSE(oldLabel) << "so is the earlier label";
  GameObject& stack = *chips->mapPlayerChipBet.at(3);
  ASSERT_EQ(stack.childCount(), 6u);
  // The new bet's three chips are children 0 to 2 and the earlier ones follow as 3 to 5, the very
  // same objects and not copies.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(stack.child(3 + i), earlierChips[i]) << "after the new chips, in order";
  EXPECT_EQ(std::count(chips->listChipTrash.begin(), chips->listChipTrash.end(), &stack), 1);
  EXPECT_EQ(chips->listChipTrash.size(), 1u) << "no destroyed object stays listed";

  GameObject& label = betLabel(3);
  // The double is called with the added 1,600 only; the label has to add the earlier bet, which
  // makes 3,200.
  EXPECT_EQ(textOf(label).text, Const::getStringViewMoneyShort(3'200));
  expectNear(label.position(), chipPlaceOf(3), "the doubled amount takes the bet's place, beside the chips");
  expectAmountRightOfChips(label);
  EXPECT_EQ(label.parent(), panel);
  EXPECT_EQ(panel->childCount(), 1u);

  seconds(2.0);
  expectColumn(stack, chipPlaceOf(3), "the doubled stack lands on the chip place itself");
  // Later children lie higher in the column, so their sorting order must rise strictly; equal
  // values would leave the order of drawing open.
  for (std::size_t i = 1; i < stack.childCount(); ++i) {
    EXPECT_GT(stack.child(i)->getComponent<platform::SpriteView>()->sortingOrder,
              stack.child(i - 1)->getComponent<platform::SpriteView>()->sortingOrder)
        << "each chip draws over the one below";
  }
}

class RazuzoChipManagerInsuranceTest : public BetFixture, public ::testing::WithParamInterface<int> {};

TEST_P(RazuzoChipManagerInsuranceTest, anInsuranceStandsOnItsOwnSpotBelowTheBetWhichStaysOnItsCircle) {
  const int playerId = GetParam();
  bet(playerId, 5'000);
  seconds(1.0);
  GameObject& betStack = *chips->mapPlayerChipBet.at(playerId);
  // Kept as a reference so that the check below can prove that the insurance did not replace the
  // bet's label with a new one.
  GameObject& firstLabel = betLabel(playerId);
  bet(playerId, 2'500, true);

  const Vec3 place = chipPlaceOf(playerId);
  EXPECT_EQ(&betLabel(playerId), &firstLabel);
  expectNear(firstLabel.position(), place, "the bet's label stays");
  GameObject& label = insuranceLabel(playerId);
  // The drop is a positive distance and y points upwards, so it is subtracted from the chip place.
  const Vec3 insurancePlace = place + Vec3{0.0f, -TableSizes::insuranceDrop, 0.0f};
  expectNear(label.position(), insurancePlace, "insurance label");
  EXPECT_EQ(textOf(label).text, Const::getStringViewMoneyShort(2'500));
  GameObject& insurance = *chips->mapPlayerChipInsurance.at(playerId);
  EXPECT_EQ(chips->listChipTrash.size(), 2u);

  seconds(2.0);
  expectColumn(betStack, place, "the bet's chips stay on their circle");
  expectColumn(insurance, insurancePlace, "insurance chips on their spot");
}

// One seat of each text alignment.
INSTANTIATE_TEST_SUITE_P(RazuzoChipManagerSeats, RazuzoChipManagerInsuranceTest, ::testing::Values(0, 2));

class RazuzoChipManagerSettlementTest : public BetFixture {};

TEST_F(RazuzoChipManagerSettlementTest, aLostBetGoesToTheDealerAndAReturnedOneToItsSeatWhileTheMapsStay) {
  bet(4, 600);
  bet(4, 300, true);
  seconds(1.0);
  GameObject& betStack = *chips->mapPlayerChipBet.at(4);
  GameObject& insurance = *chips->mapPlayerChipInsurance.at(4);
  EXPECT_TRUE(betLabel(4).activeSelf());
  // The last argument chooses the stack in both calls: false the bet, true the insurance. The bet
  // thus goes to the dealer while the insurance returns to the seat.
  chips->onPayUserLose(4, 600, false);
  chips->onPayEndBetChip(4, true);
  EXPECT_FALSE(betLabel(4).activeSelf()) << "an amount leaves with its chips";
  EXPECT_FALSE(insuranceLabel(4).activeSelf());
  seconds(2.0);
  // Lost chips are scattered, so no exact column can be expected: each may lie up to 0.5 from the
  // dealer's chip place in x and y.
  for (GameObject* chip : betStack.children()) {
    EXPECT_LE(std::abs(chip->position().x - kChipPlaces[5].x), 0.5f + 1e-5f) << "scattered around the dealer's chips";
    EXPECT_LE(std::abs(chip->position().y - kChipPlaces[5].y), 0.5f + 1e-5f);
  }
  expectColumn(insurance, seatOf(4), "the returned insurance lands on the seat");
  // Settlement moves the chips but leaves both map entries and the list in place; Reset is what
  // clears them.
  EXPECT_EQ(chips->mapPlayerChipBet.at(4), &betStack);
  EXPECT_EQ(chips->mapPlayerChipInsurance.at(4), &insurance);
  EXPECT_EQ(chips->listChipTrash.size(), 2u);
}

TEST_F(RazuzoChipManagerSettlementTest, withoutAStackALossIsMadeAtTheSeatsChipPlaceAndAReturnIsNothing) {
  const int soundsBefore = chipSounds;
  // Seat 2 has bet nothing, so there is no stack to return and none may be made for it.
  chips->onPayEndBetChip(2, false);
  EXPECT_EQ(chips->listChipTrash.size(), 0u);
  EXPECT_EQ(chipSounds, soundsBefore) << "nothing flies, nothing sounds";

  // A loss differs from a return here: without a stack one is made for the amount, so that the
  // dealer still receives chips. 600 gives two of them, as 500 and 100.
  chips->onPayUserLose(2, 600, true);
  ASSERT_EQ(chips->listChipTrash.size(), 1u);
  GameObject& made = *chips->listChipTrash.front();
  ASSERT_EQ(made.childCount(), 2u);
  // The first chip is on its way at once; the second still shows where the pile was made.
  expectNear(made.child(1)->position(), kChipPlaces[2] + Vec3{0.0f, 0.3f, 0.0f}, "made on the seat's chip place");
  EXPECT_TRUE(chips->mapPlayerChipInsurance.empty()) << "the made stack is kept for Reset only";
  seconds(2.0);
  for (GameObject* chip : made.children()) {
    EXPECT_LE(std::abs(chip->position().x - kChipPlaces[5].x), 0.5f + 1e-5f);
  }
}

class RazuzoChipManagerResetTest : public BetFixture {};

TEST_F(RazuzoChipManagerResetTest, resetLeavesNoChipNoLabelAndTheNextRoundsBetsSucceed) {
  bet(0, 12'345);
  bet(0, 6'000, true);
  bet(1, 500);
  // The doubled seat still counts as one stack in the list, because the emptied one is taken off
  // it.
  doubleBet(1, 500);
  bet(2, 700);
  bet(2, 900);  // a second label for one seat stays until Reset
  chips->onPayUserWin(0, 24'690);
  chips->onDrawMoneyBet(3, 0, seatOf(3), chipPlaceOf(3), false);  // an empty stack is still kept
  // Short enough that chips are still on their way, so Reset has to cope with running flights and
  // not only with resting piles.
  seconds(0.3);
  ASSERT_GT(chipCount(), 0u);
  ASSERT_EQ(chips->listChipTrash.size(), 8u);

  chips->Reset();
  EXPECT_EQ(chipCount(), 0u);
  // The stack of the bet of 0 holds no chips and would escape chipCount, so the roots are searched
  // by name as well.
  for (GameObject* root : engine.roots()) EXPECT_NE(root->name(), "chipStack");
  EXPECT_EQ(panel->childCount(), 0u);
  EXPECT_TRUE(chips->mapPlayerChipBet.empty());
  EXPECT_TRUE(chips->mapPlayerChipInsurance.empty());
  EXPECT_TRUE(chips->mapPlayerViewBet.empty());
  EXPECT_TRUE(chips->mapPlayerViewInsurance.empty());
  EXPECT_TRUE(chips->listChipTrash.empty());
  seconds(2.0);  // flights and sending of the cleared round run out

  // Bets again at the seats used before: an entry or label left over from the old round would
  // disturb the counts here.
  for (int id = 0; id <= 4; ++id) {
    bet(id, 1'000);
    ASSERT_EQ(chips->mapPlayerChipBet.count(id), 1u) << id;
    EXPECT_EQ(chips->mapPlayerChipBet.at(id)->childCount(), 1u);
    EXPECT_EQ(textOf(betLabel(id)).text, Const::getStringViewMoneyShort(1'000));
  }
  bet(0, 500, true);
  EXPECT_EQ(chips->mapPlayerChipInsurance.count(0), 1u);
  // Five bet labels and one for the insurance.
  EXPECT_EQ(panel->childCount(), 6u);
}

// ---- RoruMoneyBetViewController --------------------------------------------------------------

class RoruMoneyBetViewControllerTest : public ::testing::Test {
 protected:
  // Must stay the first member, as the label is made by it and the view is taken from the label.
  platform::Engine engine;
  GameObject& label = engine.instantiate(makeBetLabelTemplate());
  RoruMoneyBetViewController& view = *label.getComponent<RoruMoneyBetViewController>();
};

TEST_F(RoruMoneyBetViewControllerTest, placesItselfGivesItsOwnPlaceForTheChipsAndAlignsItsText) {
  for (const bool isLeft : {true, false}) {
    // The place returned for the chips is the label's own, whichever side is asked for; only the
    // text is set apart from it.
    const Vec3 chipsAt = view.getPosChip({3.0f, 1.0f, 0.0f}, isLeft);
    EXPECT_EQ(label.position(), (Vec3{3.0f, 1.0f, 0.0f}));
    EXPECT_NEAR(chipsAt.x, 3.0f, 1e-5f) << isLeft;
    EXPECT_NEAR(chipsAt.y, 1.0f, 1e-5f) << isLeft;
  }
  EXPECT_GT(view.txViewMoney->gameObject().position().x, 3.0f) << "the amount stands right of the chips";
  // The flag turns into the opposite alignment: a left label aligns its text to the right, and the
  // other way round.
  view.onViewMoneyBet(999, true);
  EXPECT_EQ(view.txViewMoney->alignment, TextAlign::MiddleRight);
  EXPECT_EQ(view.txViewMoney->text, Const::getStringViewMoneyShort(999));
  view.onViewMoneyBet(1'250'000, false);
  EXPECT_EQ(view.txViewMoney->alignment, TextAlign::MiddleLeft);
  EXPECT_EQ(view.txViewMoney->text, Const::getStringViewMoneyShort(1'250'000));
}

}  // namespace
}  // namespace razuzo::cards_test
