#include "shell/admod_manager.h"

#include <utility>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "round/razuzo_manager.h"
#include "shell/local_ad_network.h"

namespace razuzo {

namespace {

using Handler = void (AdmodManager::*)();

// The network may report after the controller is gone (the engine shutting down).
std::function<void()> bound(const platform::Ref<AdmodManager>& self, Handler handler) {
  return [self, handler] {
    if (AdmodManager* manager = self.get()) (manager->*handler)();
  };
}

}  // namespace

AdmodManager::AdmodManager(platform::AdNetwork& network, bool adsOff) : network_(network), adsOff_(adsOff) {}

void AdmodManager::awake() {
  gameObject().setKeepAlive(true);
  Instance = selfRef<AdmodManager>(this);
  Advertising::Instance = selfRef<Advertising>(this);
  network_.setPauseWhileShown(true);
  network_.initialize(androidAppid);
  rewardBasedVideo = &network_.rewardedVideo();
  const platform::Ref<AdmodManager> self = Instance;
  rewardBasedVideo->events.onLoaded = bound(self, &AdmodManager::HandleRewardBasedVideoLoaded);
  rewardBasedVideo->events.onFailedToLoad = bound(self, &AdmodManager::HandleRewardBasedVideoFailedToLoad);
  rewardBasedVideo->events.onClosed = bound(self, &AdmodManager::HandleRewardBasedVideoClosed);
  rewardBasedVideo->events.onRewarded = bound(self, &AdmodManager::HandleRewardBasedVideoRewarded);
  RequestBanner();
  RequestInterstitial();
  RequestRewardBasedVideo();
}

void AdmodManager::RequestBanner() {
  if (adsOff_) return;
  if (banner) banner->remove();
  banner = network_.makeBanner(androidbanner, platform::AdSize{}, platform::AdPosition::Bottom);
  banner->events.onFailedToLoad = bound(selfRef<AdmodManager>(this), &AdmodManager::HandleOnAdFailedToLoadBanner);
  banner->load(plainRequest());
}

void AdmodManager::RequestInterstitial() {
  if (adsOff_) return;
  interstitial = network_.makeInterstitial(androidUnitIds);
  const platform::Ref<AdmodManager> self = selfRef<AdmodManager>(this);
  interstitial->events.onClosed = bound(self, &AdmodManager::HandleOnAdClosedInterstitial);
  interstitial->events.onFailedToLoad = bound(self, &AdmodManager::HandleOnAdFailedToLoadInterstitial);
  platform::AdRequest request;
  request.testDevices.push_back(testDeviceId);
  interstitial->load(request);
}

void AdmodManager::ShowInterstitial() {
  if (isInterstitialLoaded()) interstitial->show();
}

bool AdmodManager::isInterstitialLoaded() const { return !adsOff_ && interstitial && interstitial->isLoaded(); }

void AdmodManager::dismissFullScreenAd() {
  network_.dismissFullScreen();
  // The close that never came would have asked for the next interstitial.
  if (!isInterstitialLoaded()) RequestInterstitial();
}

void AdmodManager::RequestRewardBasedVideo() {
  isLoadedVideo = false;
  videoRequested = true;
  rewardBasedVideo->load(plainRequest(), androidVideo);
}

void AdmodManager::ShowRewardBasedVideo(std::function<void()> callback) {
  if (!rewardBasedVideo->isLoaded()) {
    engine().log().write("Reward based video ad is not ready yet");
    return;
  }
  callBackRewardVideo = std::move(callback);
  rewardBasedVideo->show();
}

void AdmodManager::ClearAdmod() {
  bannerRetry.stop();
  if (banner) banner->remove();
  banner.reset();
}

void AdmodManager::HandleOnAdClosedInterstitial() {
  RequestInterstitial();
  if (RazuzoManager* round = RazuzoManager::Instance.get()) round->onCloseAd();
}

// Without a new request a failed interstitial or banner would be the last of the run.
void AdmodManager::HandleOnAdFailedToLoadInterstitial() {
  retryLater(interstitialRetry, &AdmodManager::RequestInterstitial);
}

void AdmodManager::HandleOnAdFailedToLoadBanner() {
  if (banner) retryLater(bannerRetry, &AdmodManager::RequestBanner);
}

void AdmodManager::HandleRewardBasedVideoLoaded() {
  isLoadedVideo = true;
  videoRequested = false;
}

void AdmodManager::HandleRewardBasedVideoFailedToLoad() {
  isLoadedVideo = false;
  videoRequested = false;
  // Otherwise the free gold would be refused for the rest of the run.
  retryLater(videoRetry, &AdmodManager::RequestRewardBasedVideo);
}

void AdmodManager::HandleRewardBasedVideoClosed() {
  isLoadedVideo = false;
  if (rewardBasedVideo->isLoaded()) {
    // The next video finished loading while this one played; its event came before this close.
    isLoadedVideo = true;
  } else if (!videoRequested) {
    // Closed before its end: nothing was asked for since, and the free gold would be refused
    // for the rest of the run.
    retryLater(videoRetry, &AdmodManager::RequestRewardBasedVideo);
  }
}

void AdmodManager::HandleRewardBasedVideoRewarded() {
  // Taken out first, so one video can never pay twice.
  std::function<void()> reward = std::exchange(callBackRewardVideo, nullptr);
  if (reward) reward();
  isLoadedVideo = false;
  RequestRewardBasedVideo();
}

void AdmodManager::retryLater(platform::TaskRef& pending, Handler request) {
  if (!pending.done()) return;
  pending = startTask(retryTask(request), "AdmodManager::retryTask");
}

platform::Task AdmodManager::retryTask(Handler request) {
  // Real time: an interstitial's pause stops game time.
  co_await platform::waitRealSeconds(retryDelaySeconds);
  (this->*request)();
}

AdmodManager& buildAdvertising(platform::Engine& engine, const AdSettings& settings) {
  if (AdmodManager* existing = AdmodManager::Instance.get(); existing && &existing->engine() == &engine) {
    return *existing;
  }
  platform::GameObject& object = engine.createObject("AdmodManager");
  object.setKeepAlive(true);
  auto& network = object.addComponent<LocalAdNetwork>(settings.failShare, settings.autoCloseSeconds);
  return object.addComponent<AdmodManager>(network, settings.off);
}

}  // namespace razuzo
