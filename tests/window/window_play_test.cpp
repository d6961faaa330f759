// The real window, under the session's display or an Xvfb of its own: presses pushed as
// SDL events at the screen position of a button reach it, as a player's would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sqlite3.h>

#include <sstream>
#include <string>

#include "app/window_runner.h"
#include "platform/animator.h"
#include "platform/draw_list.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "round/user_account.h"
#include "rules/const.h"
#include "rules/money_text.h"
#include "rules/user_utils.h"
#include "shell/admod_manager.h"
#include "shell/lobby_manager.h"
#include "shell/local_ad_network.h"
#include "shell/table_scene.h"
#include "table/cards/razuzo_card_manager.h"
#include "table/controller/razuzo_game_state.h"
#include "table/panels/bt_money_bet_controller.h"
#include "table/panels/bt_user_action_controller.h"
#include "table/panels/popup_notice_controller.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

using namespace razuzo;

namespace {

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new testing_support::VirtualDisplay);

struct WindowCase {
  const char* name;
  int width;
  int height;
  int renderScale;
};

void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }

// A window opened on the game, and a player's hands on its mouse and keys.
class WindowRun : public ::testing::Test {
 protected:
  void openWindow(const WindowCase& window) {
    name = window.name;
    MoneyText::useLocale(std::locale::classic());
    AppOptions options;
    options.seed = 3;
    options.dataDir = dir.path.string();
    options.width = window.width;
    options.height = window.height;
    options.renderScale = window.renderScale;
    options.maxFramesPerSecond = 1000;  // the virtual clock sets the pace, not the wall
    auto time = std::make_unique<platform::ManualTimeSource>();
    clock = time.get();
    runner = std::make_unique<WindowRunner>(options, out, std::move(time));
    ASSERT_TRUE(runner->openWindow()) << out.str();
    // The game opens in the lobby.
    ASSERT_TRUE(stepUntil([] { return static_cast<bool>(LobbyManager::Instance); }));
    steps(2);
  }
  void TearDown() override { runner.reset(); }

  bool stepUntil(const std::function<bool()>& condition, int maxFrames = 64 * 30) {
    for (int i = 0; i < maxFrames; ++i) {
      if (condition()) return true;
      if (!runner->step()) return false;
    }
    return condition();
  }
  void steps(int count) {
    for (int i = 0; i < count; ++i) runner->step();
  }
  void waitForBetting() {
    ASSERT_TRUE(stepUntil([] {
      return RazuzoManager::Instance && RazuzoManager::Instance->getGameState() == GameStates::PLAYER_BET &&
             RazuzoGameState::Instance->btMoneyBetController->animaControl->getBool("isShow");
    }));
    steps(20);  // the panel has slid in
  }
  BtMoneyBetController& bets() { return *RazuzoGameState::Instance->btMoneyBetController; }

  // Where a player would put the pointer on an object: window coordinates.
  SDL_Point windowPointOf(const platform::GameObject& object) {
    platform::sdl::Window& window = runner->window();
    const platform::Vec3 at = object.position();
    const platform::Vec2 pixel = window.camera().worldToScreen({at.x, at.y});
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.sdlWindow(), &width, &height);
    return {static_cast<int>(pixel.x * static_cast<float>(width) / static_cast<float>(window.pixelWidth())),
            static_cast<int>(pixel.y * static_cast<float>(height) / static_cast<float>(window.pixelHeight()))};
  }
  void pushMouse(Uint32 type, SDL_Point at) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = SDL_GetWindowID(runner->window().sdlWindow());
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.x;
    event.button.y = at.y;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  void pushKey(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(runner->window().sdlWindow());
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  std::int64_t userBet() const {
    const auto& bets = RazuzoManager::Instance->mapBet;
    const auto found = bets.find(0);
    return found == bets.end() ? 0 : found->second;
  }
  void save(const std::string& moment) {
    const std::string file = "window_" + name + "_" + moment + ".png";
    EXPECT_TRUE(runner->window().savePng(std::string(RAZUZO_TEST_OUTPUT) + "/" + file)) << SDL_GetError();
  }

  // Play, as a player would.
  void play() {
    const SDL_Point at = windowPointOf(*runner->engine().find("canvas/bt_play"));
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    steps(1);
    pushMouse(SDL_MOUSEBUTTONUP, at);
    steps(1);
  }
  // A click where a player would click on the object: down, then up a frame later.
  void click(const platform::GameObject& object) {
    const SDL_Point at = windowPointOf(object);
    pushMouse(SDL_MOUSEBUTTONDOWN, at);
    steps(1);
    pushMouse(SDL_MOUSEBUTTONUP, at);
    steps(2);
  }
  // Real seconds on the virtual clock, in frames of `step` seconds.
  void runSeconds(double seconds, double step) {
    const double before = clock->step();
    clock->setStep(step);
    steps(static_cast<int>(seconds / step + 0.5));
    clock->setStep(before);
  }
  // Whether the frame on screen draws the object.
  bool onScreen(const platform::GameObject& object) {
    const platform::DrawList list = platform::buildDrawList(runner->engine());
    return list.find(&object) != nullptr || list.find(&object, platform::DrawKind::Text) != nullptr;
  }
  // The user's actions in the round's record.
  int userEvents(const char* type) {
    int count = 0;
    const nlohmann::ordered_json entry = RazuzoManager::Instance->journal().entry();
    for (const auto& event : entry["events"]) {
      if (event["type"] == type && event["playerId"] == 0) ++count;
    }
    return count;
  }
  void waitForTurn() {
    ASSERT_TRUE(stepUntil([] {
      return RazuzoManager::Instance &&
             RazuzoManager::Instance->getGameState() == GameStates::PLAYER_DRAW_ONE_MORE_CARD &&
             BtUserActionController::Instance->getComponent<platform::Animator>()->getBool("isShow");
    }));
    steps(20);  // the panel has slid in
  }

  testing_support::TempDir dir;
  std::ostringstream out;
  std::unique_ptr<WindowRunner> runner;
  platform::ManualTimeSource* clock = nullptr;
  std::string name;
};

class WindowPlay : public WindowRun, public ::testing::WithParamInterface<WindowCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow(GetParam()));
    ASSERT_NO_FATAL_FAILURE(play());
  }
};

class WindowTurn : public WindowRun {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(openWindow(WindowCase{"1280x720", 1280, 720, 1}));
    ASSERT_NO_FATAL_FAILURE(play());
  }
};

TEST_P(WindowPlay, aClickOnAQuickBetPlacesItAndTheDealFollows) {
  EXPECT_EQ(runner->window().pixelWidth(), GetParam().width * GetParam().renderScale);
  waitForBetting();
  save("betting");
  platform::GameObject& button = *bets().bt_money_small;
  const SDL_Point at = windowPointOf(button);
  pushMouse(SDL_MOUSEBUTTONDOWN, at);
  steps(2);
  EXPECT_TRUE(button.getComponent<platform::Button>()->pressed) << "held down, the button shows it";
  EXPECT_EQ(userBet(), 0) << "nothing happens before the release";
  pushMouse(SDL_MOUSEBUTTONUP, at);
  steps(2);
  EXPECT_EQ(userBet(), UserUtils::getListQuickBet(10'000, RazuzoManager::Instance->moneyReq)[0]);
  EXPECT_FALSE(button.getComponent<platform::Button>()->pressed);
  ASSERT_TRUE(stepUntil([] { return RazuzoCardManager::Instance->isDistributeDone; }));
  steps(40);
  save("dealt");
}

TEST_P(WindowPlay, aPressThatSlidesOffTheButtonBeforeItsReleaseBetsNothing) {
  waitForBetting();
  pushMouse(SDL_MOUSEBUTTONDOWN, windowPointOf(*bets().bt_money_small));
  steps(2);
  pushMouse(SDL_MOUSEBUTTONUP, windowPointOf(*bets().bt_money_big));
  steps(3);
  EXPECT_EQ(userBet(), 0);
}

TEST_P(WindowPlay, theKeyThreeBetsTheThirdQuickBet) {
  waitForBetting();
  pushKey(SDLK_3);
  steps(3);
  EXPECT_EQ(userBet(), UserUtils::getListQuickBet(10'000, RazuzoManager::Instance->moneyReq)[2]);
  pushKey(SDLK_1);
  steps(3);
  EXPECT_EQ(userBet(), UserUtils::getListQuickBet(10'000, RazuzoManager::Instance->moneyReq)[2])
      << "a hidden panel's key does nothing";
}

// The table stands still in the background, as under the settings panel, and goes on when
// the player comes back; a pause the settings panel holds outlives the return.
TEST_P(WindowPlay, inTheBackgroundTheTableStandsStill) {
  waitForBetting();
  auto pushWindowEvent = [&](SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(runner->window().sdlWindow());
    event.window.event = static_cast<Uint8>(id);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  };
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  steps(2);
  EXPECT_EQ(runner->engine().timeScale(), 0.0f);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  steps(2);
  EXPECT_EQ(runner->engine().timeScale(), 1.0f);

  pushKey(SDLK_ESCAPE);  // the settings panel, whose pause starts a moment later
  steps(64);
  ASSERT_EQ(runner->engine().timeScale(), 0.0f);
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  steps(2);
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  steps(2);
  EXPECT_EQ(runner->engine().timeScale(), 0.0f) << "the open settings panel still holds the table";
  pushKey(SDLK_ESCAPE);
  steps(3);
  EXPECT_EQ(runner->engine().timeScale(), 1.0f);
}

// The table waits for the player, and shows it: their seat glows and a prompt says what they
// can do until they do it; a quick second press of H draws no card the player has not seen.
TEST_F(WindowTurn, theTableMarksTheUsersTurnAndTakesOneHitForADoublePress) {
  waitForBetting();
  platform::GameObject& glow = *runner->engine().find("table/seats/seat_0/turn_glow");
  platform::GameObject& betPrompt = *bets().gameObject().findChild("tx_prompt");
  EXPECT_TRUE(onScreen(glow));
  EXPECT_TRUE(onScreen(betPrompt));
  pushKey(SDLK_1);
  steps(3);
  ASSERT_GT(userBet(), 0);
  EXPECT_FALSE(onScreen(betPrompt));
  EXPECT_FALSE(onScreen(glow)) << "the table no longer waits for the user's bet";

  ASSERT_NO_FATAL_FAILURE(waitForTurn());
  platform::GameObject& movePrompt = *BtUserActionController::Instance->gameObject().findChild("tx_prompt");
  EXPECT_TRUE(onScreen(glow));
  EXPECT_TRUE(onScreen(movePrompt));
  save("your_move");
  // Two presses 80 ms apart, as a quick finger makes them.
  pushKey(SDLK_h);
  steps(5);
  pushKey(SDLK_h);
  steps(5);
  EXPECT_EQ(userEvents("hit"), 1) << "a second card the player never saw";
  EXPECT_FALSE(onScreen(movePrompt)) << "the prompt goes with the first action";
  steps(120);
  if (BtUserActionController::Instance->getComponent<platform::Animator>()->getBool("isShow")) {
    pushKey(SDLK_s);
    steps(30);
  }
  EXPECT_EQ(userEvents("hit"), 1);
  EXPECT_FALSE(onScreen(glow)) << "the hand is done: the table no longer waits for the user";
}

// A full-screen ad covers the table as a phone's does: nothing goes on under it, however long
// the player leaves it open.
class WindowAdAtTable : public WindowRun {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow(WindowCase{"1280x720", 1280, 720, 1})); }
  LocalAdNetwork& network() { return *AdmodManager::Instance->gameObject().getComponent<LocalAdNetwork>(); }
  // The player leaves the lobby with `gold`, straight for the table.
  void openTableWith(std::int64_t gold) {
    platform::Engine& engine = runner->engine();
    UserAccount account(engine.settings(), engine.log());
    User user = account.load();
    user.money = gold;
    engine.settings().setString(Const::keyPlayer(0), user.toJson());
    engine.loadScene(kTableSceneName);
    ASSERT_TRUE(stepUntil([] { return static_cast<bool>(RazuzoManager::Instance); }));
  }
};

TEST_F(WindowAdAtTable, anInterstitialLeftOpenAMinuteTakesNoStakeAndStartsNoRound) {
  ASSERT_NO_FATAL_FAILURE(openTableWith(1'000'000));
  // Three rounds and a fourth, each stood on as soon as the turn comes, at 16 frames a second.
  clock->setStep(1.0 / 16.0);
  ASSERT_TRUE(stepUntil(
      [&] {
        const RazuzoManager* round = RazuzoManager::Instance.get();
        if (round && round->getGameState() == GameStates::PLAYER_DRAW_ONE_MORE_CARD)
          RazuzoGameState::Instance->onClickStand();
        return network().interstitialShown();
      },
      16 * 200));
  clock->setStep(platform::ManualTimeSource::kDefaultStep);
  const std::int64_t gold = PlayerManager::Instance->getUserByPlayerId(0).money;
  const std::size_t starts = runner->engine().log().count("Start game");
  const std::size_t events = RazuzoManager::Instance->journal().entry()["events"].size();
  runSeconds(60.0, 0.25);
  EXPECT_TRUE(network().interstitialShown());
  EXPECT_EQ(RazuzoManager::Instance->getGameState(), GameStates::GAME_STOP);
  EXPECT_EQ(runner->engine().log().count("Start game"), starts) << "a round began under the ad";
  EXPECT_EQ(PlayerManager::Instance->getUserByPlayerId(0).money, gold) << "a stake was taken under the ad";
  EXPECT_EQ(RazuzoManager::Instance->journal().entry()["events"].size(), events) << "the round went on under the ad";
  save("interstitial_held");
  click(*network().interstitialCloseButton());
  EXPECT_FALSE(network().interstitialShown());
  ASSERT_TRUE(stepUntil([] { return RazuzoManager::Instance->getGameState() == GameStates::PLAYER_BET; }, 64 * 4));
}

TEST_F(WindowAdAtTable, aRewardedVideoLeftOpenAfterItsRewardForcesNoBet) {
  ASSERT_NO_FATAL_FAILURE(openTableWith(0));
  PopupNoticeController& offer = *runner->engine().find("popups/popup_notice")->getComponent<PopupNoticeController>();
  ASSERT_TRUE(stepUntil([&] { return offer.isShown() && AdmodManager::Instance->IsLoadedVideo(); }, 64 * 10));
  steps(30);  // the popup has come down
  click(*offer.gameObject().find("bt_close"));
  ASSERT_TRUE(network().videoShown());
  runSeconds(network().videoSeconds + 0.2, 1.0 / 16.0);
  ASSERT_EQ(PlayerManager::Instance->getUserByPlayerId(0).money, Const::MONEY_REWARD_VIDEO_ADS) << "the reward is paid";
  runSeconds(20.0, 0.25);
  EXPECT_TRUE(network().videoShown());
  EXPECT_EQ(RazuzoManager::Instance->getGameState(), GameStates::GAME_START) << "betting opened under the video";
  EXPECT_TRUE(RazuzoManager::Instance->mapBet.empty()) << "a bet was forced under the video";
  EXPECT_EQ(PlayerManager::Instance->getUserByPlayerId(0).money, Const::MONEY_REWARD_VIDEO_ADS);
  click(*network().videoCloseButton());
  ASSERT_TRUE(stepUntil([] { return RazuzoManager::Instance->getGameState() == GameStates::PLAYER_BET; }, 64 * 4));
}

// The lobby from the keyboard: each play key opens the table, as a click on Play does.
class WindowLobbyKey : public WindowRun, public ::testing::WithParamInterface<SDL_Keycode> {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow(WindowCase{"1280x720", 1280, 720, 1})); }
};

TEST_P(WindowLobbyKey, opensTheTable) {
  pushKey(SDLK_2);
  steps(3);
  EXPECT_EQ(runner->engine().settings().getInt(Const::KEY_BG_SETTING, -1), 1) << "a number key chooses the table";
  pushKey(GetParam());
  EXPECT_TRUE(stepUntil([] { return static_cast<bool>(RazuzoManager::Instance); }, 64 * 3));
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowLobbyKey, ::testing::Values(SDLK_RETURN, SDLK_KP_ENTER, SDLK_SPACE),
                         [](const ::testing::TestParamInfo<SDL_Keycode>& info) {
                           if (info.param == SDLK_SPACE) return std::string("space");
                           return std::string(info.param == SDLK_RETURN ? "enter" : "keypadEnter");
                         });

class WindowLobby : public WindowRun {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow(WindowCase{"1280x720", 1280, 720, 1})); }
};

// A notice asked for after the frame on screen was drawn, as the window's own word that the gold
// is not being saved is: Enter pressed at once waits for the frame that shows the notice's
// button and answers it, and goes neither to Play under it nor nowhere.
TEST_F(WindowLobby, enterPressedAsANoticeAppearsAnswersIt) {
  int closed = 0;
  LobbyManager::Instance->onShowPopupAdReward([&closed] { ++closed; }, "Your gold is not being saved: a test");
  pushKey(SDLK_RETURN);
  steps(4);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(LobbyManager::Instance->popupNotice->getComponent<PopupNoticeController>()->isShown());
  steps(64);
  EXPECT_FALSE(RazuzoManager::Instance) << "the key went on to Play";
}

// The ads' full-screen art is drawn ahead by the window's loop, so the frame of a first show
// makes no picture of its own.
class WindowAds : public WindowRun {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(openWindow(WindowCase{"1280x720", 1280, 720, 1})); }
  std::size_t pictures() { return runner->window().renderer().cacheSizes().pictures; }
};

TEST_F(WindowAds, theInterstitialsFirstFrameMakesNoPicture) {
  AdmodManager& ads = *AdmodManager::Instance;
  ASSERT_TRUE(stepUntil(
      [&] { return ads.isInterstitialLoaded() && ads.hasBanner() && runner->window().renderer().warming() == 0; }));
  steps(5);
  const std::size_t before = pictures();
  ads.ShowInterstitial();
  steps(2);
  EXPECT_EQ(pictures(), before);
  save("interstitial");
}

// Another program holds the settings file: the gold cannot be saved, and the player is told in
// the lobby's notice rather than on a terminal nobody reads.
TEST(WindowSaveTrouble, isToldInTheLobbysNotice) {
  testing_support::TempDir dir;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(dir.file("settings.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  AppOptions options;
  options.seed = 3;
  options.dataDir = dir.path.string();
  options.maxFramesPerSecond = 1000;
  std::ostringstream out;
  WindowRunner runner(options, out, std::make_unique<platform::ManualTimeSource>());
  ASSERT_TRUE(runner.openWindow()) << out.str();
  PopupNoticeController* notice = nullptr;
  for (int frame = 0; frame < 64 * 10 && !(notice && notice->isShown()); ++frame) {
    ASSERT_TRUE(runner.step());
    if (LobbyManager::Instance) notice = LobbyManager::Instance->popupNotice->getComponent<PopupNoticeController>();
  }
  ASSERT_TRUE(notice && notice->isShown());
  EXPECT_EQ(notice->tx_msg->text.rfind("Your gold is not being saved: ", 0), 0u) << notice->tx_msg->text;
  for (int frame = 0; frame < 30; ++frame) runner.step();
  const std::string path = std::string(RAZUZO_TEST_OUTPUT) + "/window_1280x720_save_trouble.png";
  EXPECT_TRUE(runner.window().savePng(path)) << SDL_GetError();
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowPlay,
                         ::testing::Values(WindowCase{"1280x720", 1280, 720, 1}, WindowCase{"1024x768", 1024, 768, 1},
                                           WindowCase{"960x540at2x", 960, 540, 2}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
