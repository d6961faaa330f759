#pragma once
// The app's one advertising controller: a banner at the bottom of every scene, one
// interstitial kept loaded for the round engine, and one rewarded video kept loaded for the
// free gold of the lobby and the table. It is the only code that talks to the ad network,
// and it lives for the whole run, across scene changes.

#include <functional>
#include <memory>
#include <string>

#include "platform/ad_network.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "round/round_views.h"
#include "shell/ad_settings.h"

namespace platform {
class Engine;
}

namespace razuzo {

class AdmodManager : public platform::Component, public Advertising {
 public:
  static inline platform::Ref<AdmodManager> Instance;

  AdmodManager(platform::AdNetwork& network, bool adsOff);

  // Values a scene editor would set.
  std::string androidAppid = "razuzo-house-app";
  std::string androidbanner = "razuzo-house-banner";
  std::string androidUnitIds = "razuzo-house-interstitial";
  std::string androidVideo = "razuzo-house-video";
  std::string iosAppid, iosBanner, iosUnitIds, iosVideo;  // another platform's; never read
  std::string testDeviceId = "5f0c2e7a9b1d4c36a8e2f47b90d1c3e5";
  // Real seconds before a failed load, or a video closed before its end, is asked for again,
  // as ad networks advise rather than asking again at once.
  double retryDelaySeconds = 3.0;

  bool IsLoadedVideo() const override { return isLoadedVideo; }
  void setIsLoadedVideo(bool loaded) { isLoadedVideo = loaded; }
  void RequestBanner();
  void RequestInterstitial();
  void ShowInterstitial() override;
  bool isInterstitialLoaded() const override;
  bool isFullScreenAdShown() const override { return network_.fullScreenShown(); }
  void dismissFullScreenAd() override;
  void RequestRewardBasedVideo();
  void ShowRewardBasedVideo(std::function<void()> callback) override;
  void ClearAdmod();

  void HandleOnAdClosedInterstitial();
  void HandleOnAdFailedToLoadInterstitial();
  void HandleOnAdFailedToLoadBanner();
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad();
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoRewarded();

  bool adsOff() const { return adsOff_; }
  bool hasBanner() const { return static_cast<bool>(banner); }
  platform::AdNetwork& network() { return network_; }

 protected:
  void awake() override;

 private:
  platform::AdRequest plainRequest() const { return {}; }
  void retryLater(platform::TaskRef& pending, void (AdmodManager::*request)());
  platform::Task retryTask(void (AdmodManager::*request)());

  platform::AdNetwork& network_;
  bool adsOff_;
  bool isLoadedVideo = false;
  bool videoRequested = false;  // a video load is under way and will report
  std::shared_ptr<platform::BannerAd> banner;
  platform::RewardedVideoAd* rewardBasedVideo = nullptr;
  std::shared_ptr<platform::InterstitialAd> interstitial;
  std::function<void()> callBackRewardVideo;
  platform::TaskRef bannerRetry;
  platform::TaskRef interstitialRetry;
  platform::TaskRef videoRetry;
};

// The run's advertising: the local ad network and the controller on one object that
// outlives every scene. Made once at start; a second call returns the same controller.
AdmodManager& buildAdvertising(platform::Engine& engine, const AdSettings& settings);

}  // namespace razuzo
