/*
 * Tests the quick-bet panel and the user action panel through what a player meets: captions,
 * active buttons, presses, the slide in and out, and the table's own records of bets and stands.
 * Panels builds a bet panel by itself for the checks on amounts and motion, ActionPanel does the
 * same for the action panel, and the tests that need a real bet or stand work on a whole TableRig.
 * The tests advance the clock themselves with frames and seconds, and let a panel come in before
 * they press.
 */
#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/canvas_group.h"
#include "table/panels/panel_clips.h"
#include "tests/table/view_fixture_controller.h"

namespace razuzo::test {
namespace {

using platform::GameObject;

class Panels : public ViewFixture {
 protected:
  // The root gets kShown before the panel is built on it; the tests find it elsewhere while hidden
  // and exactly there once shown. The builder has to put the BtMoneyBetController on the root
  // itself, as the lookup is dereferenced at once.
  BtMoneyBetController& makeBetPanel() {
    GameObject& panel = make("panel_money_bet", [&](GameObject& root) {
      root.setLocalPosition(kShown);
      buildMoneyBetPanel(root);
    });
    return *panel.getComponent<BtMoneyBetController>();
  }

  static bool clickable(GameObject* button) { return button->getComponent<platform::Button>()->interactable; }
  // The label has to be the button's first child; another child placed before it would break the
  // caption checks.
  static std::string caption(GameObject* button) { return text(button->child(0)); }

  static constexpr platform::Vec3 kShown{11.0f, -8.4f, 0.0f};
};

TEST_F(Panels, quickBetsShowOnlyTheAmountsGivenAndAllInFollowsTheMoneyAlone) {
  BtMoneyBetController& bets = makeBetPanel();
  bets.onSetMoneyBet({2000, 5000, 7000}, 10000);
  for (GameObject* button : {bets.bt_money_small, bets.bt_money_normal, bets.bt_money_big}) {
    EXPECT_TRUE(button->activeSelf()) << button->name();
  }
  EXPECT_EQ(caption(bets.bt_money_small), "2,000");
  EXPECT_EQ(caption(bets.bt_money_normal), "5,000");
  EXPECT_EQ(caption(bets.bt_money_big), "7,000");
  EXPECT_EQ(caption(bets.bt_money_all), "10,000");
  EXPECT_EQ(std::tie(bets.money_bet_small, bets.money_bet_normal, bets.money_bet_big, bets.money_allin),
            std::make_tuple(2000, 5000, 7000, 10000));

  // The amounts fill the buttons from the small one upward, so a single 500 leaves normal and big
  // hidden. The 5000 and 7000 they still hold come from the call before, so this check depends on
  // that order.
  bets.onSetMoneyBet({500}, 1200);
  EXPECT_TRUE(bets.bt_money_small->activeSelf());
  EXPECT_FALSE(bets.bt_money_normal->activeSelf());
  EXPECT_FALSE(bets.bt_money_big->activeSelf());
  EXPECT_EQ(bets.money_bet_small, 500);
  EXPECT_EQ(bets.money_bet_normal, 5000) << "a hidden button keeps its amount";
  EXPECT_EQ(bets.money_bet_big, 7000);
  EXPECT_EQ(bets.money_allin, 1200);
  EXPECT_EQ(caption(bets.bt_money_all), "1,200");

  bets.bt_money_all->setActive(false);  // the scene's choice; the panel never touches it
  bets.onSetMoneyBet({500, 600, 700}, 900);
  EXPECT_FALSE(bets.bt_money_all->activeSelf());
  EXPECT_EQ(bets.money_allin, 900);
}

// Hidden means three things at once: off the shown place, alpha 0, and buttons that refuse a
// press. The test follows all three through a show and a hide.
TEST_F(Panels, theQuickBetPanelSlidesInOnIsShowAndItsButtonsTakePressesOnlyWhileShown) {
  BtMoneyBetController& bets = makeBetPanel();
  GameObject& panel = bets.gameObject();
  auto* group = panel.getComponent<platform::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_NE(panel.localPosition(), kShown) << "a panel starts hidden";
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(clickable(bets.bt_money_small));
  EXPECT_FALSE(bets.bt_money_small->getComponent<platform::Button>()->click());

  bets.onShow();
  EXPECT_TRUE(bets.animaControl->getBool("isShow"));
  // Six frames are part of the way: y lies between -12.4, which is 4 below the shown place, and
  // -8.4. The buttons already take presses here, before the slide has ended.
  frames(6);
  const float midway = panel.localPosition().y;
  EXPECT_GT(midway, -12.4f);
  EXPECT_LT(midway, kShown.y);
  EXPECT_TRUE(clickable(bets.bt_money_all));
  frames(8);  // 0.2 s have passed
  EXPECT_EQ(panel.localPosition(), kShown);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(bets.animaControl->settled());

  bets.onHide();
  EXPECT_FALSE(bets.animaControl->getBool("isShow"));
  frames(1);
  EXPECT_FALSE(clickable(bets.bt_money_small)) << "a panel on its way out takes no second press";
  frames(14);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_NE(panel.localPosition(), kShown);
}

TEST_F(Panels, aBetPressOutsideTheBettingTimePlacesNothingButHidesThePanel) {
  TableRig rig = makeTable();
  rig.bets->onSetMoneyBet({2000}, 10000);
  // The panel is shown first so that a false isShow after the press is a change and not the
  // starting value.
  rig.bets->onShow();
  frames(1);
  ASSERT_EQ(rig.round->getGameState(), GameStates::GAME_START);
  // The handler is called directly, so no closed button can stop the press. The state, still
  // GAME_START, is what keeps mapBet empty and the 10,000 whole.
  rig.bets->onClickBtBet(0);
  EXPECT_TRUE(rig.round->mapBet.empty());
  EXPECT_FALSE(rig.bets->animaControl->getBool("isShow"));
  EXPECT_EQ(rig.players->getUserByPlayerId(0).money, 10000);
}

// One press and its cost. The type is also the button's index in the test's array: 0 small, 1
// normal, 2 big, 3 the whole money.
struct BetPress {
  int type;
  std::int64_t taken;  // of the user's 10,000, whose quick bets are 2,000, 5,000 and 7,000
};

// GoogleTest finds this by argument-dependent lookup when it prints the parameter; without it a
// failing case would show up as raw bytes.
void PrintTo(const BetPress& p, std::ostream* out) { *out << "type " << p.type; }

class BetButtons : public Panels, public ::testing::WithParamInterface<BetPress> {};

TEST_P(BetButtons, aPressDuringTheBettingTimePlacesItsOwnAmountAndHidesThePanel) {
  TableRig rig = makeTable();
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  seconds(0.25);  // the panel has come in
  const std::array<GameObject*, 4> buttons{rig.bets->bt_money_small, rig.bets->bt_money_normal, rig.bets->bt_money_big,
                                           rig.bets->bt_money_all};
  EXPECT_TRUE(buttons[static_cast<std::size_t>(GetParam().type)]->getComponent<platform::Button>()->click());
  // Asserted because at(0) below would throw if player 0 had no bet.
  ASSERT_EQ(rig.round->mapBet.count(0), 1u);
  EXPECT_EQ(rig.round->mapBet.at(0), GetParam().taken);
  // The stake leaves the money at once: type 1 leaves 10,000 - 5,000 = 5,000, and type 3 leaves 0.
  EXPECT_EQ(rig.players->getUserByPlayerId(0).money, 10000 - GetParam().taken);
  EXPECT_FALSE(rig.bets->animaControl->getBool("isShow"));
  // The round hid the panel with the stake's chips as well; a second press finds it closed.
  frames(1);
  EXPECT_FALSE(buttons[0]->getComponent<platform::Button>()->click());
}

INSTANTIATE_TEST_SUITE_P(Types, BetButtons,
                         ::testing::Values(BetPress{0, 2000}, BetPress{1, 5000}, BetPress{2, 7000},
                                           BetPress{3, 10000}));

// 4 and -1 lie just outside the types 0 to 3. The round is in PLAYER_BET, so the empty mapBet is
// owed to the type and not to the state.
TEST_F(Panels, anUnknownBetTypeOnlyHidesThePanel) {
  TableRig rig = makeTable();
  ASSERT_TRUE(runToState(rig, GameStates::PLAYER_BET));
  rig.bets->onClickBtBet(4);
  rig.bets->onClickBtBet(-1);
  EXPECT_TRUE(rig.round->mapBet.empty());
  EXPECT_FALSE(rig.bets->animaControl->getBool("isShow"));
}

class ActionPanel : public Panels {
 protected:
  // The controller comes first because buildActionPanel needs the finished component. Its address
  // stays in the fixture's field, which is null until this has run.
  BtUserActionController& makeActionPanel() {
    make("controller", [&](GameObject& root) { controller = &root.addComponent<RazuzoGameState>(); });
    GameObject& panel = make("panel_user_action", [&](GameObject& root) {
      root.setLocalPosition(kShown);
      buildActionPanel(root, *controller);
    });
    return *panel.getComponent<BtUserActionController>();
  }
  RazuzoGameState* controller = nullptr;
};

TEST_F(ActionPanel, showsExactlyTheAllowedButtonsAndHidesWhenNoneIs) {
  BtUserActionController& actions = makeActionPanel();
  EXPECT_EQ(BtUserActionController::Instance.get(), &actions);
  auto* animator = actions.getComponent<platform::Animator>();
  const std::array<GameObject*, 4> buttons{actions.bt_Hit, actions.bt_Stand, actions.bt_Double, actions.bt_Insurance};
  // The flags stand in the order hit, stand, double, insurance. One flag alone is enough to open
  // the panel, and the last row follows the all-false one, so the panel must also come back after
  // hiding.
  const std::vector<std::array<bool, 4>> cases{{true, true, true, false},    {true, true, false, true},
                                               {false, false, false, true},  {true, false, false, false},
                                               {false, false, false, false}, {true, true, true, true}};
  for (const auto& flags : cases) {
    SCOPED_TRACE(::testing::PrintToString(flags));
    actions.onShowPanelUserAction(flags[0], flags[1], flags[2], flags[3]);
    for (std::size_t index = 0; index < 4; ++index) EXPECT_EQ(buttons[index]->activeSelf(), flags[index]) << index;
    const bool any = flags[0] || flags[1] || flags[2] || flags[3];
    EXPECT_EQ(animator->getBool("isShow"), any);
  }
}

// Hiding leaves the active flags as the last show set them. Hit is therefore still active when it
// is pressed, and the refusal has to come from the closed panel.
TEST_F(ActionPanel, aHiddenPanelKeepsItsButtonsAsLastShownAndTakesNoPress) {
  BtUserActionController& actions = makeActionPanel();
  actions.onShowPanelUserAction(true, true, false, false);
  seconds(0.25);
  EXPECT_EQ(actions.gameObject().localPosition(), kShown);
  EXPECT_TRUE(clickable(actions.bt_Hit));
  actions.onHidePanel();
  seconds(0.25);
  EXPECT_TRUE(actions.bt_Hit->activeSelf());
  EXPECT_FALSE(actions.bt_Double->activeSelf());
  EXPECT_FALSE(actions.bt_Hit->getComponent<platform::Button>()->click());
  EXPECT_NE(actions.gameObject().localPosition(), kShown);
}

// The button wiring reaches the controller's handlers: a stand press with the stand flag up
// writes the controller's log line.
TEST_F(Panels, theActionButtonsCallTheTableControllersHandlers) {
  TableRig rig = makeTable();
  playHands(rig, hand({"10S", "8H"}), hand({"9D", "7C"}));
  // The wait matters: a press on a panel that is not yet open returns false and would not reach
  // the handler.
  rig.actions->onShowPanelUserAction(true, true, true, false);
  seconds(0.25);
  EXPECT_TRUE(rig.actions->bt_Stand->getComponent<platform::Button>()->click());
  EXPECT_TRUE(engine.log().contains("player me stand"));
  EXPECT_EQ(rig.round->listUserSelectStand, std::vector<int>{0});
}

}  // namespace
}  // namespace razuzo::test
