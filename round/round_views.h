#pragma once
// What the round engine and the seats ask of the layers above them. The table's views and
// the app shell implement these interfaces and set their class-wide Instance when they are
// created, so the engine reaches them without depending on them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/ref.h"

namespace platform {
class GameObject;
}

namespace razuzo {

class User;

// The table controller: shows each decision of the engine.
class RoundTableView {
 public:
  static inline platform::Ref<RoundTableView> Instance;
  virtual ~RoundTableView() = default;
  virtual void onPlayerBet() = 0;
  virtual void onDrawMoneyBet(int playerId, std::int64_t moneyBet, bool isInsurance, bool isDoubleBet) = 0;
  virtual void onDealCardDraw() = 0;
  virtual void onDrawHitMoreCard(int playerId) = 0;
  virtual void onDrawPlayerStand(int playerId) = 0;
  virtual void onShowCardDealer() = 0;
  virtual void onDrawDealerHitCard() = 0;
  virtual void onClearEndRound() = 0;
};

// The card manager's point views.
class HandPointView {
 public:
  static inline platform::Ref<HandPointView> Instance;
  virtual ~HandPointView() = default;
  virtual void viewPointCard(platform::Vec3 posView, const std::vector<int>& pointCard, int playerId, int typeCard) = 0;
  // The hand takes no more cards (stood, doubled, or the dealer done): one total counts.
  virtual void finishHand(int /*playerId*/) {}
};

// The result effects and the table's notice popup.
class RoundEffectsView {
 public:
  static inline platform::Ref<RoundEffectsView> Instance;
  virtual ~RoundEffectsView() = default;
  virtual void startAniWin(platform::Vec3 posShow, platform::Vec3 scaleDes) = 0;
  virtual void startAniLose(platform::Vec3 posShow, platform::Vec3 scaleDes) = 0;
  virtual void startAniDraw(platform::Vec3 posShow, platform::Vec3 scaleDes) = 0;
  virtual void onShowPopupAdReward(std::function<void()> actionCallBack, const std::string& msg) = 0;
  virtual void Reset() = 0;
  // What the seat won or lost over the round (bet and insurance together), shown with the
  // effect just started for it.
  virtual void showSeatResult(int /*playerId*/, platform::Vec3 /*posShow*/, std::int64_t /*net*/) {}
};

// The chip flights of the settlement.
class ChipSettlementView {
 public:
  static inline platform::Ref<ChipSettlementView> Instance;
  virtual ~ChipSettlementView() = default;
  virtual void onPayUserWin(int playerId, std::int64_t moneyPayWin) = 0;
  virtual void onPayEndBetChip(int playerId, bool isInsurance) = 0;
  virtual void onPayUserLose(int playerId, std::int64_t moneyPayLose, bool isInsurance) = 0;
};

// One seat's view: avatar, name, money and countdown ring.
class SeatView {
 public:
  virtual ~SeatView() = default;
  virtual platform::GameObject& seatObject() = 0;
  virtual void onViewInfo(User& user) = 0;
  virtual void updateMoneyWithAnimation(std::int64_t newMoney) = 0;
  virtual void loadCountDown(float time) = 0;
  virtual void stopCountDown() = 0;
};

// The sound manager, which a scene before the table creates and keeps alive.
class GameSound {
 public:
  static inline platform::Ref<GameSound> Instance;
  virtual ~GameSound() = default;
  // The user's result as its effect appears: a sting for a win, a blackjack, a loss or a draw.
  virtual void onUserResult(int /*result*/, bool /*blackjack*/) {}
  // Gold given to the user (a rewarded video) has reached the user's money.
  virtual void onGoldArrived() {}
};

// The advertising controller; absent until the app shell makes one.
class Advertising {
 public:
  static inline platform::Ref<Advertising> Instance;
  virtual ~Advertising() = default;
  virtual bool IsLoadedVideo() const = 0;
  virtual void ShowRewardBasedVideo(std::function<void()> callback) = 0;
  virtual bool isInterstitialLoaded() const = 0;
  virtual void ShowInterstitial() = 0;
  // An interstitial or a rewarded video covers the app: on a phone the app does not run
  // under it, so the table waits until it is closed.
  virtual bool isFullScreenAdShown() const = 0;
  // The table goes on without a close it never heard: whatever of the ad is still on
  // screen goes too, so that nothing plays under it.
  virtual void dismissFullScreenAd() = 0;
};

// The app shell's settings panel: the engine pauses the table while it is shown.
class SettingsPanel {
 public:
  static inline platform::Ref<SettingsPanel> Instance;
  virtual ~SettingsPanel() = default;
  virtual void onShowSetting() = 0;
  virtual void onHideSetting() = 0;
  virtual bool isShown() const = 0;
};

}  // namespace razuzo
