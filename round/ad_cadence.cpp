#include "round/ad_cadence.h"

#include "platform/component.h"
#include "platform/engine.h"
#include "round/round_views.h"
#include "rules/const.h"

namespace razuzo {

namespace {

// Real seconds the round waits for the close of an interstitial the network no longer
// shows before it goes on without it. One still on screen is waited for however long.
constexpr double kAdCloseWaitSeconds = 30.0;

bool fullScreenAdUp() {
  const Advertising* ads = Advertising::Instance.get();
  return ads && ads->isFullScreenAdShown();
}

}  // namespace

bool AdCadence::roundEnded(std::optional<std::int64_t> userMoney, std::int64_t moneyReq) {
  ++roundsWithoutAd_;
  Advertising* ads = Advertising::Instance.get();
  if (!ads || !userMoney || *userMoney <= moneyReq || !ads->isInterstitialLoaded() ||
      roundsWithoutAd_ < Const::countMaxShowAd) {
    return false;
  }
  showing_ = true;
  roundsWithoutAd_ = 0;
  ads->ShowInterstitial();
  if (showing_) owner_.engine().setTimeScale(0.0f);
  lastSeen_ = owner_.engine().clock().realTime();
  return true;
}

bool AdCadence::waitingForClose() {
  if (!showing_) return false;
  const double realNow = owner_.engine().clock().realTime();
  if (fullScreenAdUp()) {
    lastSeen_ = realNow;
    return true;
  }
  if (realNow - lastSeen_ <= kAdCloseWaitSeconds) return true;
  owner_.engine().log().write("interstitial close not heard, going on");
  showing_ = false;
  if (Advertising* shown = Advertising::Instance.get()) shown->dismissFullScreenAd();
  resumeTime();
  return false;
}

void AdCadence::closed() {
  showing_ = false;
  resumeTime();
}

void AdCadence::abandon() {
  // An interstitial abandoned with the table must not leave the lobby frozen.
  if (!showing_) return;
  showing_ = false;
  owner_.engine().setTimeScale(1.0f);
}

void AdCadence::resumeTime() {
  const SettingsPanel* panel = SettingsPanel::Instance.get();
  if (!(panel && panel->isShown())) owner_.engine().setTimeScale(1.0f);
}

}  // namespace razuzo
