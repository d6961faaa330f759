#pragma once
// The real table scene on the virtual clock, for whole-round tests: the sound manager is
// made first (as the lobby makes it), then "deckRazuzo" opens. Frames are 1/64 s.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/input_router.h"
#include "platform/text_label.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/round_observer.h"
#include "rules/collection_util.h"
#include "rules/const.h"
#include "rules/money_text.h"
#include "rules/user.h"
#include "shell/table_key_map.h"
#include "shell/table_scene.h"
#include "table/controller/razuzo_game_state.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"
#include "table/panels/panel_templates.h"
#include "tests/support/deck_arrangement.h"

namespace testing_support {

// Writes down the round as the engine tells it.
struct RoundLog : razuzo::RoundObserver {
  std::vector<std::string> events;
  std::vector<std::pair<int, std::int64_t>> credits;
  int settled = 0;
  void onBet(int id, std::int64_t amount, bool forced) override {
    events.push_back("bet " + std::to_string(id) + " " + std::to_string(amount) + (forced ? " forced" : ""));
  }
  void onHit(int id, const std::optional<razuzo::Card>& card) override {
    events.push_back("hit " + std::to_string(id) + " " + (card ? card->toString() : "-"));
  }
  void onStand(int id) override { events.push_back("stand " + std::to_string(id)); }
  void onDouble(int id, std::int64_t amount, const std::optional<razuzo::Card>&) override {
    events.push_back("double " + std::to_string(id) + " " + std::to_string(amount));
  }
  void onInsurance(int id, std::int64_t amount) override {
    events.push_back("insurance " + std::to_string(id) + " " + std::to_string(amount));
  }
  void onReveal() override { events.push_back("reveal"); }
  void onDealerDraw(const std::optional<razuzo::Card>& card) override {
    events.push_back("dealer draws " + (card ? card->toString() : "-"));
  }
  void onCredit(int id, std::int64_t amount) override { credits.emplace_back(id, amount); }
  void onSettled(const razuzo::CardUtils::ResultMap&, const razuzo::CardUtils::ResultMap&) override { ++settled; }
};

class TableSceneTest : public ::testing::Test {
 protected:
  static constexpr int kFps = 64;

  // Made before the engine and gone after it: closing the table settles the round and tells the log.
  RoundLog roundLog;
  platform::Engine engine;

  void SetUp() override {
    razuzo::MoneyText::useLocale(std::locale::classic());
    razuzo::CollectionUtil::setDrawSource(nullptr);
    razuzo::CollectionUtil::seed(5);
    engine.random().seed(5);
    engine.log().startCapture();
    engine.registerScene(razuzo::kTableSceneName, razuzo::buildTableScene);
    engine.registerScene("lobby", [](platform::Engine& e) { e.createObject("lobby"); });
    engine.addSceneLoadedListener([this](const std::string& name) {
      if (name == razuzo::kTableSceneName) razuzo::RazuzoManager::Instance->addObserver(&roundLog);
    });
    razuzo::buildAudioManager(engine.createObject("audio"));
  }
  void TearDown() override {
    razuzo::CollectionUtil::setDrawSource(nullptr);
    // What was still waiting when the test ended, by name: the first thing to look at when
    // a test times out waiting for a state.
    engine.logWaitingTasks("at the end of the test");
    if (HasFailure()) {
      for (const std::string& line : engine.scheduler().describeWaiting()) std::cerr << line << "\n";
    }
  }

  void storeUserMoney(std::int64_t money) {
    razuzo::User user = *razuzo::User::fromStoredText(razuzo::Const::USER_DUMMY);
    user.money = money;
    engine.settings().setString(razuzo::Const::keyPlayer(0), user.toJson());
  }
  void open() { engine.loadSceneNow(razuzo::kTableSceneName); }
  // A key as the window hands it on: to the first of its buttons a finger could press.
  bool pressKey(std::string_view key) {
    platform::InputRouter router(engine);
    router.setView(platform::buildDrawList(engine), platform::Camera(engine.screenWidth(), engine.screenHeight()));
    bool pressed = false;
    for (platform::GameObject* target : razuzo::tableButtonsForKey(engine, key)) {
      if (router.pressKey(target)) {
        pressed = true;
        break;
      }
    }
    engine.frame();
    return pressed;
  }
  // What the key cap on a button says, or "" where it has none.
  static std::string capOf(const platform::GameObject* button) {
    const platform::GameObject* hint = button ? button->findChild("hint") : nullptr;
    const platform::GameObject* text = hint ? hint->findChild("tx_hint") : nullptr;
    return text ? text->getComponent<platform::TextLabel>()->text : "";
  }

  razuzo::RazuzoManager& round() { return *razuzo::RazuzoManager::Instance; }
  razuzo::PlayerManager& seats() { return *razuzo::PlayerManager::Instance; }
  razuzo::GameStates state() { return round().getGameState(); }
  std::int64_t money(int id) { return seats().getUserByPlayerId(id).money; }
  double now() const { return engine.clock().realTime(); }
  double gameNow() const { return engine.clock().gameTime(); }

  void runSeconds(double seconds) { engine.runFrames(static_cast<std::uint64_t>(std::lround(seconds * kFps))); }
  // Runs until the condition holds; returns the time it first held.
  double runUntil(const std::function<bool()>& condition, double maxSeconds = 120) {
    const bool reached = engine.runUntil(condition, static_cast<std::uint64_t>(maxSeconds * kFps));
    EXPECT_TRUE(reached) << "not reached within " << maxSeconds << " s";
    return now();
  }
  double runUntilState(razuzo::GameStates wanted, double maxSeconds = 120) {
    return runUntil([&] { return state() == wanted; }, maxSeconds);
  }
  std::size_t logCount(const std::string& line) { return engine.log().count(line); }

  // Presses, as the user's finger would: the press lands in the next frame's input step.
  void press(platform::GameObject* button) {
    ASSERT_NE(button, nullptr);
    engine.queueInput([ref = button->ref()] {
      if (platform::GameObject* object = ref.get()) object->getComponent<platform::Button>()->click();
    });
    engine.frame();
  }
  razuzo::BtMoneyBetController& betPanel() { return *razuzo::RazuzoGameState::Instance->btMoneyBetController; }
  razuzo::BtUserActionController& actionPanel() { return *razuzo::BtUserActionController::Instance; }
};

inline bool shown(platform::Animator* animator) { return animator && animator->getBool("isShow"); }

// A round played by a test: the deck arranged, the user's quick bet, the user's turn.
class TableRoundTest : public TableSceneTest {
 protected:
  // Every bot holds 20 and stands at once; the user and the dealer get what a test needs.
  void arrange(std::initializer_list<const char*> user, std::initializer_list<const char*> dealer,
               std::initializer_list<const char*> next = {}) {
    std::vector<razuzo::Card> front = cards(user);
    for (const char* card : {"10H", "KH", "10D", "KD", "QH", "JH", "QD", "JD"}) {
      front.push_back(*razuzo::Card::fromString(card));
    }
    for (const razuzo::Card& card : cards(dealer)) front.push_back(card);
    for (const razuzo::Card& card : cards(next)) front.push_back(card);
    arrangeNextShuffle(front);
  }
  void waitForBetting() {
    runUntil([&] { return state() == razuzo::GameStates::PLAYER_BET && shown(betPanel().animaControl); });
    runSeconds(0.3);  // the panel has slid in
  }
  void betSmall() {
    waitForBetting();
    press(betPanel().bt_money_small);
    ASSERT_TRUE(round().mapBet.contains(0));
  }
  void waitForTurn() {
    runUntil([&] {
      return state() == razuzo::GameStates::PLAYER_DRAW_ONE_MORE_CARD &&
             shown(actionPanel().getComponent<platform::Animator>());
    });
    runSeconds(0.3);  // the panel has slid in
  }
};

}  // namespace testing_support
