#pragma once
// What an advertising network's SDK offers the game: a banner, interstitials and the one
// rewarded-video object, each loaded with a request, and the events loaded, failed to load,
// closed and rewarded. Every event reaches its handler on the main loop, never inside the
// call that asked for it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AdRequest {
  // Devices that get test ads, so that a developer's taps are never billed.
  std::vector<std::string> testDevices;
};

enum class AdFormat { Banner, Interstitial, RewardedVideo };

// A banner's size in density-independent pixels; the standard banner is 320 x 50.
struct AdSize {
  int width = 320;
  int height = 50;
};

enum class AdPosition { Top, Bottom };

struct AdEvents {
  std::function<void()> onLoaded;
  std::function<void()> onFailedToLoad;
  std::function<void()> onClosed;
  std::function<void()> onRewarded;  // a rewarded video watched to its end
};

class Ad {
 public:
  virtual ~Ad() = default;
  AdEvents events;
  virtual bool isLoaded() const = 0;
};

class BannerAd : public Ad {
 public:
  virtual void load(const AdRequest& request) = 0;
  // Off the screen for good; its pending load reports nothing.
  virtual void remove() = 0;
};

class InterstitialAd : public Ad {
 public:
  virtual void load(const AdRequest& request) = 0;
  // Does nothing unless loaded; a shown interstitial is used up.
  virtual void show() = 0;
};

class RewardedVideoAd : public Ad {
 public:
  virtual void load(const AdRequest& request, const std::string& unitId) = 0;
  // Does nothing unless loaded; a shown video is used up.
  virtual void show() = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // The SDK's option to pause the app while an ad is on screen (it matters on iOS only).
  virtual void setPauseWhileShown(bool pause) = 0;
  virtual void initialize(const std::string& appId) = 0;
  // The SDK's single rewarded-video object.
  virtual RewardedVideoAd& rewardedVideo() = 0;
  virtual std::shared_ptr<BannerAd> makeBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> makeInterstitial(const std::string& unitId) = 0;
  // An interstitial or a rewarded video is on screen.
  virtual bool fullScreenShown() const = 0;
  // Takes a full-screen ad off the screen without its closed event, for an app that stopped
  // waiting for one.
  virtual void dismissFullScreen() = 0;
};

}  // namespace platform
