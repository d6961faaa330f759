// The lobby as the user meets it: the gold it shows, the table background it remembers, the
// free gold of a rewarded video, the sound switches it shares with the table, its keys, and
// the way to the table.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <optional>
#include <string>
#include <vector>

#include "content/art_catalogue.h"
#include "platform/draw_list.h"
#include "platform/image_element.h"
#include "platform/text_label.h"
#include "shell/panel_key_map.h"
#include "shell/settings_manager.h"
#include "shell/statistics_panel.h"
#include "table/controller/razuzo_game_state.h"
#include "table/effects/razuzo_audio_manager.h"
#include "table/panels/panel_clips.h"
#include "tests/support/button_presses.h"
#include "tests/support/lobby_scene_fixture.h"
#include "tests/support/temp_dir.h"

using namespace razuzo;
using content::Art;
using testing_support::FakeVideo;

namespace {

// Opens the lobby over settings prepared beforehand, acts on it by button, key or direct call, and
// compares what it shows with what it stored. Records, tables and switches are written before
// open() so that the lobby starts from them. FakeVideo plays the part of the advertising: shown
// collects one callback per started video, and a test earns the reward by calling it. The two
// texts here are compared whole with the popup's message, so a change of wording in the lobby has
// to be made here too.
constexpr const char* kNoVideo = "No video is ready yet. Try again in a moment.";
constexpr const char* kOffer = "You will receive 10,000 gold after watching the promotional video";

// Gives the plain tests their suite name and serves as the base of the parameterized suites and of
// LobbySound, which adds the real table.
class Lobby : public testing_support::LobbySceneTest {};

// The settings start empty, so the record found under the player's key is the one the lobby wrote
// while opening. highlights() has one entry per table, in index order.
TEST_F(Lobby, freshSettingsShowTheDefaultRecordAndTheFirstTable) {
  open();
  EXPECT_EQ(moneyText(), "10,000");
  EXPECT_EQ(lobby().moneyCurrent, 10000);
  EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(engine.settings().getString(Const::keyPlayer(0), ""), Const::USER_DUMMY);
  EXPECT_EQ(lobby().tx_name->text, "vipPlayer");
}

TEST_F(Lobby, remembersTheStoredGoldAndTable) {
  storeUserMoney(1234567);
  engine.settings().setInt(Const::KEY_BG_SETTING, 2);
  open();
  EXPECT_EQ(moneyText(), "1,234,567");
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
}

// The same stored 7 makes the table fall back to its first background; the lobby lights none
// instead of claiming a choice the user did not make.
TEST_F(Lobby, aStoredTableItDoesNotHaveLightsNone) {
  engine.settings().setInt(Const::KEY_BG_SETTING, 7);
  open();
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false}));
}

// The text lacks its closing brace and cannot be parsed. It must survive unchanged under the key
// with ".unreadable" added, because the default record takes over on screen.
TEST_F(Lobby, aDamagedRecordIsKeptAsideAndTheDefaultShown) {
  engine.settings().setString(Const::keyPlayer(0), "{\"user_name\":\"x\"");
  open();
  EXPECT_EQ(moneyText(), "10,000");
  EXPECT_EQ(engine.settings().getString(Const::keyPlayer(0) + ".unreadable", ""), "{\"user_name\":\"x\"");
}

// 1 is the smallest sum that is not broke; LobbyBroke covers 0.
TEST_F(Lobby, playingWithGoldOpensTheTable) {
  storeUserMoney(1);
  open();
  press(button("canvas/bt_play"));
  EXPECT_EQ(engine.sceneName(), kTableSceneName);
  EXPECT_EQ(tableOpened, 1);
}

struct BrokeCase {
  const char* name;
  // False means that no FakeVideo is created at all, which differs from one whose video is not
  // loaded.
  bool adsExist;
  // Read only when adsExist is true.
  bool videoReady;
  const char* message;
};

void PrintTo(const BrokeCase& c, std::ostream* out) { *out << c.name; }

class LobbyBroke : public Lobby, public ::testing::WithParamInterface<BrokeCase> {};

TEST_P(LobbyBroke, playingWithoutGoldOffersFreeGoldInsteadOfTheTable) {
  // The optional lets one test body run with and without advertising, and keeps the fake alive
  // until the last check.
  std::optional<FakeVideo> video;
  if (GetParam().adsExist) video.emplace().loaded = GetParam().videoReady;
  storeUserMoney(0);
  open();
  press(button("canvas/bt_play"));
  runSeconds(0.5);
  EXPECT_EQ(engine.sceneName(), kLobbySceneName);
  // A refused Play must not open the table even for a moment, which the scene's name alone would
  // not show.
  EXPECT_EQ(tableOpened, 0);
  EXPECT_TRUE(popup().isShown());
  EXPECT_EQ(popup().tx_msg->text, GetParam().message);
  // Closing the refusal grants nothing; closing the offer starts the video, which pays later.
  closePopup();
  runSeconds(0.5);
  EXPECT_FALSE(popup().isShown());
  EXPECT_EQ(storedMoney(), 0);
  EXPECT_EQ(lobby().userMeInfo.money, 0);
  // Closing the offer starts exactly one video. Its callback is not called here, so the gold above
  // stays at 0 even in that case.
  if (video) EXPECT_EQ(video->shown.size(), GetParam().videoReady ? 1u : 0u);
}

// Without advertising and without a loaded video the user reads the same refusal; only a loaded
// video brings the offer.
INSTANTIATE_TEST_SUITE_P(Cases, LobbyBroke,
                         ::testing::Values(BrokeCase{"noAdvertising", false, false, kNoVideo},
                                           BrokeCase{"noVideoReady", true, false, kNoVideo},
                                           BrokeCase{"videoReady", true, true, kOffer}),
                         [](const auto& info) { return std::string(info.param.name); });

class LobbyCity : public Lobby, public ::testing::WithParamInterface<int> {};

// Starts from table 1, so a fall back to 0, a cleared choice and a stored bad index would each
// show. -99 is no table, so it would give away a key that had been removed.
TEST_P(LobbyCity, anIndexOutsideTheTablesChangesAndStoresNothing) {
  engine.settings().setInt(Const::KEY_BG_SETTING, 1);
  open();
  lobby().onChangeCity(GetParam());
  EXPECT_EQ(highlights(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -99), 1);
}

// The nearest indexes outside 0 to 2, one on each side.
INSTANTIATE_TEST_SUITE_P(Indexes, LobbyCity, ::testing::Values(-1, 3));

// Going back to table 0 after 2 matters: 0 is also what a fresh lobby lights, so only a press that
// stores it can replace the 2.
TEST_F(Lobby, pressingATableLightsItAloneAndStoresIt) {
  open();
  press(button("canvas/panel_city/bt_city_2"));
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -99), 2);
  press(button("canvas/panel_city/bt_city_0"));
  EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -99), 0);
}

// The portrait is the user's to choose: each press shows the next of the five and keeps it in
// the record, which the table's seat then shows; the gold and its ledger stay as they were.
// Its "Change" tag says so, and a press on the tag is a press on the portrait.
TEST_F(Lobby, pressingThePortraitShowsAndStoresTheNextOneAndLeavesTheGold) {
  storeUserMoney(4321);
  open();
  // Taken after open(), so that whatever opening writes to the ledger does not count against the
  // presses.
  const std::optional<platform::LedgerRow> ledger = engine.settings().lastLedgerRow();
  // Parses the record again on each call, so the checks see what the last press stored and not an
  // earlier copy.
  auto stored = [&] { return User::fromStoredText(engine.settings().getString(Const::keyPlayer(0), "")); };
  platform::GameObject* portrait = button("canvas/profile/img_avatar");
  platform::GameObject* tag = button("canvas/profile/img_avatar/portrait_tag");
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->findChild("tx_portrait_tag")->getComponent<platform::TextLabel>()->text, "Change");
  const platform::Vec3 onTag = tag->position();
  // The tag is drawn over the portrait, yet a hit at the tag's position must give the portrait, or
  // pressing "Change" would do nothing.
  EXPECT_EQ(platform::buildDrawList(engine).hitTest({onTag.x, onTag.y}), portrait);
  // Starts at portrait 0 and wraps: five presses give 1, 2, 3, 4, 0, and the sixth gives 1 again.
  for (int expected : {1, 2, 3, 4, 0, 1}) {
    press(portrait);
    EXPECT_EQ(lobby().img_avatar->sprite.name, content::sprite(Art::Avatar, expected).name);
    ASSERT_TRUE(stored().has_value());
    EXPECT_EQ(stored()->avatar, expected);
    // The record holds gold and portrait together, so storing one must carry the other along.
    EXPECT_EQ(stored()->money, 4321);
  }
  EXPECT_EQ(engine.settings().lastLedgerRow(), ledger) << "a portrait is not a change of gold";
}

TEST_F(Lobby, eachEarnedRewardAddsTenThousandOnceAndTheLabelCountsToIt) {
  FakeVideo video;
  // Set before the press, because the choice between offer and refusal depends on a loaded video.
  video.loaded = true;
  storeUserMoney(500);
  open();
  press(button("canvas/bt_free_gold"));
  EXPECT_EQ(popup().tx_msg->text, kOffer);
  closePopup();
  ASSERT_EQ(video.shown.size(), 1u);
  EXPECT_EQ(storedMoney(), 500) << "the gold comes with the reward, not with the popup";
  // Calls the stored callback, which is the moment the reward is earned: 500 + 10,000 = 10,500 in
  // memory and in the settings at once, while the label still has to count up.
  video.shown.front()();
  EXPECT_EQ(lobby().userMeInfo.money, 10500);
  EXPECT_EQ(storedMoney(), 10500);
  std::vector<std::string> shown;
  for (int frame = 0; frame < 30; ++frame) {
    engine.frame();
    // Keeps a text only when it differs from the one before, so the list's length is the number of
    // steps the label showed and not the number of frames.
    if (shown.empty() || shown.back() != moneyText()) shown.push_back(moneyText());
  }
  ASSERT_GE(shown.size(), 5u) << "the label counts, it does not jump";
  for (const std::string& text : shown) EXPECT_EQ(text.find('$'), std::string::npos) << "one format: " << text;
  EXPECT_EQ(shown.back(), "10,500");
  runSeconds(1.0);
  // Looks again after a second, so a further grant arriving with the count or later would show.
  EXPECT_EQ(storedMoney(), 10500) << "one reward, one grant";
}

// A label that stepped by whole tenths of the rise would get 3 / 10 = 0 and stay at 100, so small
// sums need a step of their own.
TEST_F(Lobby, aRiseOfLessThanTenGoldStillArrivesOnTheLabel) {
  storeUserMoney(100);
  open();
  lobby().addMoneyUser(3);
  runSeconds(0.5);
  EXPECT_EQ(moneyText(), "103");
  EXPECT_EQ(storedMoney(), 103);
}

TEST_F(Lobby, aRewardAtTheTopOfTheRangeStopsThereAsAtTheTable) {
  constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
  // The reward of 10,000 would pass the largest 64-bit value by 9,900. Signed overflow is
  // undefined in C++, so the sum has to be held at the top before it is added, and the label's
  // count must stop there too.
  storeUserMoney(kTop - 100);
  open();
  lobby().addMoneyUser(Const::MONEY_REWARD_VIDEO_ADS);
  runSeconds(0.5);
  EXPECT_EQ(storedMoney(), kTop);
  EXPECT_EQ(lobby().userMeInfo.money, kTop);
  EXPECT_EQ(moneyText(), "9,223,372,036,854,775,807");
}

TEST_F(Lobby, aRewardThatArrivesAfterTheLobbyIsGoneStillReachesTheStoredGold) {
  FakeVideo video;
  video.loaded = true;
  storeUserMoney(0);
  open();
  press(button("canvas/bt_free_gold"));
  closePopup();
  ASSERT_EQ(video.shown.size(), 1u);
  // Ends the lobby while the video's callback is still held by the fake, as when the user moves on
  // before the video finishes.
  engine.loadSceneNow(kTableSceneName);
  ASSERT_FALSE(LobbyManager::Instance);
  // With the lobby gone the callback must not reach through it; the gold has to go straight into
  // the stored record.
  video.shown.front()();
  EXPECT_EQ(storedMoney(), Const::MONEY_REWARD_VIDEO_ADS);
}

// ---- The sound switches, shared with the table -------------------------------------------

class LobbySound : public Lobby {
 protected:
  // Switches to the real table before any test calls open(), since these tests go on to use the
  // table's own settings panel and sound.
  void SetUp() override {
    Lobby::SetUp();
    useRealTable();
  }
  // Looked up on each call, so a change of scene between two checks cannot leave a stale
  // reference.
  RazuzoAudioManager& sound() { return *RazuzoAudioManager::Instance; }
  // A switch of the scene on screen, pressed as the user would: its panel opened first.
  void pressSwitch(const char* name) {
    // LobbyManager::Instance is empty at the table, which tells the two scenes apart. The panel is
    // opened only when it is not up yet, so a second switch can be pressed on the same panel.
    if (LobbyManager::Instance) {
      if (!lobby().isSettingShown()) press(button("canvas/bt_setting"));
    } else if (!SettingManager::Instance->isShown()) {
      RazuzoGameState::Instance->onClickSetting();
    }
    // Gives a panel that was just opened time to come into place before the press.
    runSeconds(0.5);
    press(button(std::string("popups/panel_setting/") + name));
  }
  // Works in both scenes because their panels share the path, and with the panel closed too, as
  // the tests read it before opening one.
  std::string picture(const char* name) {
    return button(std::string("popups/panel_setting/") + name)->getComponent<platform::ImageElement>()->sprite.name;
  }
  // A switch never stored reads as on, so finding SWITCH_OFF proves that it was written.
  int stored(const std::string& key) { return engine.settings().getInt(key, Const::SWITCH_ON); }
};

TEST_F(LobbySound, switchesTurnedOffInTheLobbyAreStoredAndTheTableStartsWithThem) {
  open();
  EXPECT_EQ(picture("sound"), content::sprite(Art::ButtonSoundOn).name);
  EXPECT_EQ(picture("effects"), content::sprite(Art::ButtonSoundOn).name);
  pressSwitch("sound");
  pressSwitch("effects");
  EXPECT_EQ(stored(Const::KEY_MUSIC), Const::SWITCH_OFF);
  EXPECT_EQ(stored(RazuzoAudioManager::KEY_EFFECTS), Const::SWITCH_OFF);
  EXPECT_EQ(picture("sound"), content::sprite(Art::ButtonSoundOff).name);
  EXPECT_EQ(picture("effects"), content::sprite(Art::ButtonSoundOff).name);
  EXPECT_FALSE(sound().isAudioOn) << "the lobby's music stops at once";
  EXPECT_FALSE(sound().isEffectsOn);

  press(button("canvas/bt_play"));
  ASSERT_EQ(engine.sceneName(), kTableSceneName);
  // Lets the new scene run once before its pictures and sound are read.
  engine.frame();
  EXPECT_EQ(picture("sound"), content::sprite(Art::ButtonSoundOff).name);
  EXPECT_EQ(picture("effects"), content::sprite(Art::ButtonSoundOff).name);
  EXPECT_FALSE(sound().isAudioOn) << "the table plays no music either";
  EXPECT_FALSE(sound().isEffectsOn);
}

TEST_F(LobbySound, aSwitchTurnedAtTheTableIsWhatTheLobbyShowsAndTurnsBack) {
  // Starts with the music off, so the turn at the table switches it on and the lobby has to show a
  // change it did not make itself.
  engine.settings().setInt(Const::KEY_MUSIC, Const::SWITCH_OFF);
  open();
  press(button("canvas/bt_play"));
  ASSERT_EQ(engine.sceneName(), kTableSceneName);
  pressSwitch("sound");
  ASSERT_EQ(stored(Const::KEY_MUSIC), Const::SWITCH_ON);
  SettingManager::Instance->onClickExit();
  // The exit need not land in the same frame, so this waits for the lobby's name and the next line
  // confirms the arrival.
  engine.runUntil([&] { return engine.sceneName() == kLobbySceneName; }, kFps);
  ASSERT_TRUE(LobbyManager::Instance);
  engine.frame();
  EXPECT_EQ(picture("sound"), content::sprite(Art::ButtonSoundOn).name);
  EXPECT_EQ(picture("effects"), content::sprite(Art::ButtonSoundOn).name);
  EXPECT_TRUE(sound().isAudioOn);
  // And the switch and the music stay in step through a second turn.
  pressSwitch("sound");
  EXPECT_EQ(stored(Const::KEY_MUSIC), Const::SWITCH_OFF);
  EXPECT_FALSE(sound().isAudioOn);
}

TEST_F(LobbySound, theSettingsPanelClosesAndLeavesTheLobbyRunning) {
  open();
  press(button("canvas/bt_setting"));
  runSeconds(0.5);
  EXPECT_TRUE(lobby().isSettingShown());
  // Unlike the table, which its settings panel holds at a time scale of 0, the lobby runs on under
  // its own.
  EXPECT_EQ(engine.timeScale(), 1.0f);
  press(button("popups/panel_setting/close"));
  runSeconds(0.5);
  EXPECT_FALSE(lobby().isSettingShown());
  press(button("canvas/bt_play"));
  EXPECT_EQ(tableOpened, 1) << "the closed panel no longer covers the lobby";
}

// ---- Keys --------------------------------------------------------------------------------

class LobbyPlayKey : public Lobby, public ::testing::WithParamInterface<const char*> {};

// Runs once per key in LobbyKeys::PLAY, so a key added to that list is tested without a change
// here.
TEST_P(LobbyPlayKey, opensTheTable) {
  open();
  engine.frame();
  EXPECT_TRUE(pressKey(GetParam()));
  EXPECT_EQ(engine.sceneName(), kTableSceneName);
  EXPECT_EQ(tableOpened, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, LobbyPlayKey, ::testing::ValuesIn(LobbyKeys::PLAY));

TEST_F(Lobby, numberKeysChooseTheTablesAndEachShowsItsKey) {
  open();
  engine.frame();
  // The keys count from 1 and the tables from 0: key "1" means table 0 and key "3" table 2.
  for (int index = 0; index < 3; ++index) {
    const auto* hint = button("canvas/panel_city/bt_city_" + std::to_string(index) + "/hint/tx_hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->getComponent<platform::TextLabel>()->text, std::to_string(index + 1));
  }
  EXPECT_EQ(button("canvas/bt_play/hint")->getComponent<platform::TextLabel>()->text, "Enter");
  EXPECT_TRUE(pressKey("3"));
  EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(engine.settings().getInt(Const::KEY_BG_SETTING, -99), 2);
  EXPECT_TRUE(pressKey("1"));
  EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false}));
  // There is no fourth table, so nothing may take the key.
  EXPECT_FALSE(pressKey("4"));
}

TEST_F(Lobby, escapeOpensAndClosesTheSettingsAndTheOpenPanelTakesTheOtherKeys) {
  open();
  engine.frame();
  EXPECT_TRUE(pressKey("escape"));
  runSeconds(0.5);
  EXPECT_TRUE(lobby().isSettingShown());
  // False means that nobody took the key: the open panel keeps it from the tables without using it
  // itself.
  EXPECT_FALSE(pressKey("2")) << "the panel covers the tables";
  EXPECT_FALSE(pressKey("return")) << "and Play";
  EXPECT_EQ(tableOpened, 0);
  EXPECT_TRUE(pressKey("escape"));
  runSeconds(0.5);
  EXPECT_FALSE(lobby().isSettingShown());
  // The key refused under the panel works again once it has closed, so the block ends with the
  // panel.
  EXPECT_TRUE(pressKey("2"));
  EXPECT_EQ(highlights(), (std::vector<bool>{false, true, false}));
}

// Every button of the lobby's settings, comfort and statistics panels answers a key, which its
// cap shows; each key presses its button alone, and Escape closes the panel on top.
TEST_F(Lobby, everyButtonOfItsPanelsAnswersTheKeyItsCapShows) {
  testing_support::TempDir folder;
  // exportFolder is static and outlives the test, so it points to a temporary folder here and is
  // cleared at the end.
  StatisticsPanel::exportFolder = folder.path.string();
  open();
  engine.frame();
  // Watches the buttons below "popups" and reports their paths from there, hence the short paths
  // in the checks.
  testing_support::ButtonPresses presses(*button("popups"));
  const auto capOf = [&](const std::string& path) {
    const platform::GameObject* text = button(path + "/hint/tx_hint");
    // A button without a cap gives an empty text, which fails the comparison with its key's hint
    // instead of ending the run.
    return text ? text->getComponent<platform::TextLabel>()->text : "";
  };
  const auto pressAndSee = [&](const char* key, const std::string& path) {
    SCOPED_TRACE(key);
    EXPECT_EQ(capOf("popups/" + path), TableKeys::hint(key));
    EXPECT_TRUE(pressKey(key));
    // take() hands over the presses since the last call, so a list of one path proves that the key
    // pressed this button and no other.
    EXPECT_EQ(presses.take(), std::vector<std::string>{path});
  };
  ASSERT_TRUE(pressKey("escape"));
  runSeconds(0.5);
  pressAndSee(PanelKeys::MUSIC, "panel_setting/sound");
  pressAndSee(PanelKeys::EFFECTS, "panel_setting/effects");
  pressAndSee(PanelKeys::ADVICE, "panel_setting/advice");
  // Opens the comfort panel, so the keys for the buttons inside it can only follow this line.
  pressAndSee(PanelKeys::COMFORT, "panel_setting/comfort");
  pressAndSee(PanelKeys::SPEED, "panel_setting/comfort_panel/speed");
  pressAndSee(PanelKeys::FOUR_COLOUR, "panel_setting/comfort_panel/four_colour");
  pressAndSee(PanelKeys::LARGE_INDEX, "panel_setting/comfort_panel/large_index");
  pressAndSee(PanelKeys::REDUCED_MOTION, "panel_setting/comfort_panel/reduced_motion");
  pressAndSee(PanelKeys::PLAYER_SEED, "panel_setting/comfort_panel/player_seed");
  EXPECT_EQ(capOf("popups/panel_setting/comfort_panel/close"), "Esc");
  EXPECT_TRUE(pressKey("escape"));
  // With two panels up, one Escape closes the upper one alone; the settings need a second.
  EXPECT_EQ(presses.take(), std::vector<std::string>{"panel_setting/comfort_panel/close"});
  EXPECT_TRUE(lobby().isSettingShown()) << "Escape closed the comfort panel alone";
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_EQ(presses.take(), std::vector<std::string>{"panel_setting/close"});
  runSeconds(0.5);
  // This button lies on the canvas, outside the watched popups, so it does not appear among the
  // presses checked next.
  press(button("canvas/bt_statistics"));
  pressAndSee(PanelKeys::EXPORT, "panel_statistics/bt_export");
  EXPECT_TRUE(std::filesystem::exists(folder.path / StatisticsPanel::CSV_NAME));
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_EQ(presses.take(), std::vector<std::string>{"panel_statistics/close"});
  StatisticsPanel::exportFolder.clear();
}

TEST_F(Lobby, escapeClosesTheStatisticsAndGoesNoFurther) {
  open();
  engine.frame();
  press(button("canvas/bt_statistics"));
  const auto* stats = button("canvas")->getComponent<StatisticsPanel>();
  ASSERT_TRUE(stats->isShown());
  EXPECT_EQ(button("popups/panel_statistics/close/hint/tx_hint")->getComponent<platform::TextLabel>()->text, "Esc");
  EXPECT_TRUE(pressKey("escape"));
  EXPECT_FALSE(stats->isShown());
  // Allows time for the settings to open, in case Escape had gone on to the lobby after closing
  // the statistics.
  runSeconds(0.5);
  EXPECT_FALSE(lobby().isSettingShown());
}

// A key pressed while the notice still slides in is the notice's, as once it is down: the
// lobby under it takes none.
TEST_F(Lobby, whileTheNoticeSlidesInItsKeysAnswerItAndNoneReachesTheLobby) {
  storeUserMoney(0);
  open();
  engine.frame();
  EXPECT_TRUE(pressKey("return"));
  ASSERT_TRUE(popup().isShown());
  // clips() gives the general type, while progress() belongs to PanelClips; the cast holds as long
  // as the popup's animator plays those clips.
  const auto& slide = static_cast<const PanelClips&>(*popup().animatorControll->clips());
  EXPECT_FALSE(pressKey("2")) << "the tables under the notice";
  EXPECT_EQ(highlights(), (std::vector<bool>{true, false, false}));
  // Guards the test itself: no time may be run before this, or the notice would be down and the
  // keys would be tested in the wrong state.
  ASSERT_LT(slide.progress(), 1.0f) << "the notice is still on its way";
  // Enter also means Play, so this press has to be used up by the notice and leave tableOpened at
  // 0.
  EXPECT_TRUE(pressKey("return"));
  EXPECT_FALSE(popup().isShown());
  EXPECT_EQ(tableOpened, 0);
}

TEST_F(Lobby, withANoticeUpEnterAnswersTheNoticeAndDoesNotPlay) {
  // With no gold Enter brings the notice instead of the table, and since closing it grants
  // nothing, the same key brings it up again below.
  storeUserMoney(0);
  open();
  engine.frame();
  EXPECT_TRUE(pressKey("return"));
  runSeconds(0.5);
  ASSERT_TRUE(popup().isShown());
  EXPECT_TRUE(pressKey("space"));
  runSeconds(0.5);
  EXPECT_FALSE(popup().isShown());
  EXPECT_EQ(tableOpened, 0);
  // Escape closes it too, and does not go on to open the settings under it.
  EXPECT_TRUE(pressKey("return"));
  runSeconds(0.5);
  ASSERT_TRUE(popup().isShown());
  EXPECT_TRUE(pressKey("escape"));
  runSeconds(0.5);
  EXPECT_FALSE(popup().isShown());
  EXPECT_FALSE(lobby().isSettingShown());
}

}  // namespace
