#include "shell/lobby_manager.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "content/art_catalogue.h"
#include "platform/engine.h"
#include "round/player_manager.h"
#include "round/round_views.h"
#include "round/user_account.h"
#include "rules/const.h"
#include "rules/money_text.h"
#include "shell/table_scene.h"
#include "table/effects/razuzo_audio_manager.h"
#include "table/panels/popup_notice_controller.h"
#include "table/seats/seat_templates.h"

namespace razuzo {

namespace {

// A count moves by a tenth of the distance each frame, and by at least one gold: with a
// step of 0 a small rise would never reach its end.
std::int64_t countStep(std::int64_t distance) { return std::max<std::int64_t>(distance / 10, 1); }

// The reward may come after the lobby has gone; the gold must reach the user all the same.
void grantReward(std::int64_t amount, platform::Engine& engine) {
  if (LobbyManager* lobby = LobbyManager::Instance.get()) {
    lobby->addMoneyUser(amount);
    return;
  }
  if (PlayerManager* seats = PlayerManager::Instance.get()) {
    seats->grantMoneyUser(amount, "video_reward");
    return;
  }
  UserAccount account(engine.settings(), engine.log());
  User user = account.load();
  user.money += amount;
  account.grant(user, amount, "video_reward");
}

}  // namespace

void LobbyManager::awake() { Instance = selfRef(this); }

void LobbyManager::start() {
  loadUser();
  const int index = engine().settings().getIntKept(Const::KEY_BG_SETTING, 0);
  // The table's panel stores whichever button was pressed; an index without a highlight
  // lights none rather than reaching past the list.
  if (index >= 0 && index < static_cast<int>(listChoseCity.size()) && listChoseCity[static_cast<std::size_t>(index)]) {
    listChoseCity[static_cast<std::size_t>(index)]->setEnabled(true);
  }
  if (txMoney) txMoney->text = MoneyText::full(userMeInfo.money);
  if (tx_name) tx_name->text = userMeInfo.userName;
  if (img_avatar) img_avatar->sprite = content::sprite(content::Art::Avatar, userMeInfo.avatar);
  moneyCurrent = userMeInfo.money;
  // A round the game could not finish last time was settled at this start: say how.
  platform::SettingsStore& settings = engine().settings();
  const platform::StoredText notice = settings.readText(UserAccount::KEY_LOBBY_NOTICE);
  if (notice.state == platform::StoredText::State::Text) {
    settings.commit(platform::StoreChange{{{UserAccount::KEY_LOBBY_NOTICE, std::nullopt}}, std::nullopt});
    onShowPopupAdReward([] {}, notice.text);
  }
}

void LobbyManager::loadUser() { userMeInfo = UserAccount(engine().settings(), engine().log()).load(); }

void LobbyManager::onClickPlayNow() { onLoadLevelDeck(); }

void LobbyManager::onLoadLevelDeck() {
  if (moneyReq < userMeInfo.money) {
    engine().loadScene(kTableSceneName);
  } else {
    onClickFreeChip();
  }
}

void LobbyManager::onChangeCity(int indexBg) {
  if (indexBg < 0 || indexBg >= static_cast<int>(listChoseCity.size())) return;
  for (platform::ImageElement* highlight : listChoseCity) {
    if (highlight) highlight->setEnabled(false);
  }
  if (platform::ImageElement* chosen = listChoseCity[static_cast<std::size_t>(indexBg)]) chosen->setEnabled(true);
  engine().settings().setInt(Const::KEY_BG_SETTING, indexBg);
}

void LobbyManager::onClickFreeChip() {
  Advertising* ads = Advertising::Instance.get();
  if (!ads || !ads->IsLoadedVideo()) {
    onShowPopupAdReward([] {}, Const::NO_VIDEO_READY);
    return;
  }
  const std::string message = Const::freeGoldOffer();
  onShowPopupAdReward(
      [&scenes = engine()] {
        // The popup may close after the ad controller went.
        Advertising* video = Advertising::Instance.get();
        if (!video) return;
        video->ShowRewardBasedVideo([&scenes] { grantReward(Const::MONEY_REWARD_VIDEO_ADS, scenes); });
      },
      message);
}

// The lobby does not pause: nothing runs in it that the switches would hold up.
void LobbyManager::onClickSetting() {
  if (animatorSetting) animatorSetting->setBool("isshow", true);
}

void LobbyManager::onHideSetting() {
  if (animatorSetting) animatorSetting->setBool("isshow", false);
}

bool LobbyManager::isSettingShown() const { return animatorSetting && animatorSetting->getBool("isshow"); }

void LobbyManager::onShowPopupAdReward(std::function<void()> actionCallBack, const std::string& msg) {
  if (!popupNotice) return;
  auto* popup = popupNotice->getComponent<PopupNoticeController>();
  if (!popup) return;
  popup->popupCallback = std::move(actionCallBack);
  popup->onShowPopUp(msg);
}

void LobbyManager::addMoneyUser(std::int64_t moneyAdd) {
  if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->playSoundGold();
  // At the top of the range the gold stops there, as at the table, rather than wrapping
  // round to a debt.
  std::int64_t newMoney = 0;
  if (__builtin_add_overflow(userMeInfo.money, moneyAdd, &newMoney)) {
    newMoney = moneyAdd > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
  }
  moneyAdd = newMoney - userMeInfo.money;
  updateMoneyWithAnimation(newMoney);
  userMeInfo.money = newMoney;
  UserAccount(engine().settings(), engine().log()).grant(userMeInfo, moneyAdd, "video_reward");
}

void LobbyManager::onClickAvatar() {
  const int next = userMeInfo.avatar >= 0 && userMeInfo.avatar + 1 < kUserPortraits ? userMeInfo.avatar + 1 : 0;
  userMeInfo.avatar = UserAccount(engine().settings(), engine().log()).choosePortrait(next).avatar;
  if (img_avatar) img_avatar->sprite = content::sprite(content::Art::Avatar, userMeInfo.avatar);
}

void LobbyManager::updateMoneyWithAnimation(std::int64_t newMoney) {
  const std::int64_t oldMoney = moneyCurrent;
  moneyCurrent = newMoney;
  if (!txMoney) return;
  if (oldMoney < newMoney) {
    startTask(updateMoneyAnimationUp(txMoney, newMoney, oldMoney), "LobbyManager::updateMoneyAnimationUp");
  } else if (newMoney < oldMoney) {
    startTask(updateMoneyAnimationDown(txMoney, newMoney, oldMoney), "LobbyManager::updateMoneyAnimationDown");
  }
}

platform::Task LobbyManager::updateMoneyAnimationUp(platform::TextLabel* label, std::int64_t newMoney,
                                                    std::int64_t oldMoney) {
  const std::int64_t step = countStep(newMoney - oldMoney);
  while (oldMoney <= newMoney) {
    // The count passes its target by a step; at the top of the range it stops there.
    if (oldMoney > std::numeric_limits<std::int64_t>::max() - step) {
      label->text = MoneyText::full(newMoney);
      co_await platform::endOfFrame();
      break;
    }
    oldMoney += step;
    label->text = MoneyText::full(oldMoney);
    co_await platform::endOfFrame();
  }
  co_await platform::endOfFrame();
  label->text = MoneyText::full(newMoney);
}

platform::Task LobbyManager::updateMoneyAnimationDown(platform::TextLabel* label, std::int64_t newMoney,
                                                      std::int64_t oldMoney) {
  const std::int64_t step = countStep(oldMoney - newMoney);
  while (oldMoney >= newMoney) {
    if (oldMoney < std::numeric_limits<std::int64_t>::min() + step) {
      label->text = MoneyText::full(newMoney);
      co_await platform::endOfFrame();
      break;
    }
    oldMoney -= step;
    label->text = MoneyText::full(oldMoney);
    co_await platform::endOfFrame();
  }
  co_await platform::endOfFrame();
  label->text = MoneyText::full(newMoney);
}

}  // namespace razuzo
