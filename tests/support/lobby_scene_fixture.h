#pragma once
// The real lobby scene on the virtual clock, with a rewarded video the test controls and a
// stand-in table that only records that it was opened (or the real one, with the sound
// manager made first as a run makes it). Money text groups by threes with ',' so that
// amounts read as a player sees them. Keys are pressed as the window presses them: through
// the frame on screen, so that a hidden or covered button takes none.

#include <gtest/gtest.h>

#include <functional>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "platform/button.h"
#include "platform/camera.h"
#include "platform/draw_list.h"
#include "platform/engine.h"
#include "platform/input_router.h"
#include "round/round_views.h"
#include "rules/const.h"
#include "rules/money_text.h"
#include "rules/user.h"
#include "shell/lobby_key_map.h"
#include "shell/lobby_manager.h"
#include "shell/lobby_scene.h"
#include "shell/table_scene.h"
#include "table/panels/panel_templates.h"
#include "table/panels/popup_notice_controller.h"

namespace testing_support {

// A rewarded video as the lobby sees it: ready or not, and the reward callbacks it was given.
struct FakeVideo : razuzo::Advertising {
  bool loaded = false;
  std::vector<std::function<void()>> shown;
  std::shared_ptr<platform::Life> life = std::make_shared<platform::Life>();

  FakeVideo() { Instance = platform::Ref<razuzo::Advertising>(this, life); }
  ~FakeVideo() override {
    life->alive = false;
    Instance.reset();
  }
  bool IsLoadedVideo() const override { return loaded; }
  void ShowRewardBasedVideo(std::function<void()> callback) override { shown.push_back(std::move(callback)); }
  bool isInterstitialLoaded() const override { return false; }
  void ShowInterstitial() override {}
  bool isFullScreenAdShown() const override { return false; }
  void dismissFullScreenAd() override {}
};

class ThousandsPunct : public std::numpunct<char> {
 protected:
  char do_thousands_sep() const override { return ','; }
  std::string do_grouping() const override { return "\3"; }
};

class LobbySceneTest : public ::testing::Test {
 protected:
  static constexpr int kFps = 64;

  platform::Engine engine;
  int tableOpened = 0;

  void SetUp() override {
    razuzo::MoneyText::useLocale(std::locale(std::locale::classic(), new ThousandsPunct));
    engine.registerScene(razuzo::kLobbySceneName, razuzo::buildLobbyScene);
    engine.registerScene(razuzo::kTableSceneName, [this](platform::Engine& e) {
      ++tableOpened;
      e.createObject("table");
    });
  }
  void TearDown() override { razuzo::MoneyText::useLocale(std::locale::classic()); }

  void storeUserMoney(std::int64_t money) {
    razuzo::User user = *razuzo::User::fromStoredText(razuzo::Const::USER_DUMMY);
    user.money = money;
    engine.settings().setString(razuzo::Const::keyPlayer(0), user.toJson());
  }
  std::int64_t storedMoney() {
    return razuzo::User::fromStoredText(engine.settings().getString(razuzo::Const::keyPlayer(0), "")).value().money;
  }
  void open() { engine.loadSceneNow(razuzo::kLobbySceneName); }
  // The real table behind Play, and the sound manager that outlives both scenes.
  void useRealTable() {
    engine.registerScene(razuzo::kTableSceneName, [this](platform::Engine& e) {
      ++tableOpened;
      razuzo::buildTableScene(e);
    });
    razuzo::buildAudioManager(engine.createObject("audio"));
  }

  razuzo::LobbyManager& lobby() { return *razuzo::LobbyManager::Instance; }
  razuzo::PopupNoticeController& popup() { return *lobby().popupNotice->getComponent<razuzo::PopupNoticeController>(); }
  const std::string& moneyText() { return lobby().txMoney->text; }
  platform::GameObject* button(const std::string& path) { return engine.find(path); }

  void runSeconds(double seconds) { engine.runFrames(static_cast<std::uint64_t>(seconds * kFps + 0.5)); }
  // As a finger would: the press lands in the next frame's input step.
  void press(platform::GameObject* target) {
    ASSERT_NE(target, nullptr);
    engine.queueInput([ref = target->ref()] {
      if (platform::GameObject* object = ref.get()) object->getComponent<platform::Button>()->click();
    });
    engine.frame();
  }
  void closePopup() { press(lobby().popupNotice->find("bt_close")); }
  // A key as the window hands it on: to the first of its buttons a finger could press now.
  // True when one took it; its click lands in the next frame, which this runs.
  bool pressKey(std::string_view key) {
    platform::InputRouter router(engine);
    router.setView(platform::buildDrawList(engine), platform::Camera(engine.screenWidth(), engine.screenHeight()));
    for (platform::GameObject* target : razuzo::sceneButtonsForKey(engine, key)) {
      if (router.pressKey(target)) {
        engine.frame();
        return true;
      }
    }
    engine.frame();
    return false;
  }
  std::vector<bool> highlights() {
    std::vector<bool> on;
    for (const platform::ImageElement* image : lobby().listChoseCity) on.push_back(image->enabled());
    return on;
  }
};

}  // namespace testing_support
