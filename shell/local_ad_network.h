#pragma once
// The advertising network of this build: house ads drawn by the program, served on the
// machine itself. Loads take a short random time, a share of them fails on purpose, and the
// events reach their handlers from the engine's main loop (timed tasks and button presses).
// Its overlays hang under its own object on a layer above everything, so they stay through
// scene changes along with it, and while one is up it takes every press under it.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "content/art_catalogue.h"
#include "platform/ad_network.h"
#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/geometry.h"

namespace platform {
class Button;
class GameObject;
class TextLabel;
}  // namespace platform

namespace razuzo {

class LocalAdNetwork : public platform::Component, public platform::AdNetwork {
 public:
  struct LoadState;

  // Above the table's popups and every layer a scene uses.
  static constexpr int kLayer = 20;
  // The banner keeps to the bottom middle: clear of the user's money panel on the left and
  // of the button panels on the right at every aspect from 4:3 to 21:9.
  static constexpr platform::Vec2 kBannerSize = content::artSize(content::Art::AdBanner);
  static constexpr platform::Vec3 kBannerPlace{0.0f, -9.5f, 0.0f};

  LocalAdNetwork(double failShare, std::optional<double> autoCloseSeconds);
  ~LocalAdNetwork() override;

  // Seconds of real time.
  double shortestLoad = 0.5;
  double longestLoad = 2.0;
  double videoSeconds = 5.0;

  void setPauseWhileShown(bool pause) override { pauseWhileShown_ = pause; }
  void initialize(const std::string& appId) override { appId_ = appId; }
  platform::RewardedVideoAd& rewardedVideo() override;
  std::shared_ptr<platform::BannerAd> makeBanner(const std::string& unitId, platform::AdSize size,
                                                 platform::AdPosition position) override;
  std::shared_ptr<platform::InterstitialAd> makeInterstitial(const std::string& unitId) override;
  bool fullScreenShown() const override { return interstitialShown() || videoShown(); }
  void dismissFullScreen() override;

  void setFailShare(double share);
  bool pauseWhileShown() const { return pauseWhileShown_; }
  const std::string& appId() const { return appId_; }
  int requests(platform::AdFormat format) const { return requests_[static_cast<std::size_t>(format)]; }
  bool interstitialShown() const;
  bool videoShown() const;
  bool bannerShown() const;
  float videoProgress() const { return videoProgress_; }

  // Every picture of the interstitial and of the video, at the sizes a frame showing them
  // draws: a renderer makes them ahead from this, so that the frame of a first show does not
  // wait for the drawing of a full-screen picture.
  platform::DrawList overlayArt() const;

  // The overlays and their close buttons, as a finger finds them.
  platform::GameObject* bannerView() const { return banner_; }
  platform::GameObject* interstitialView() const { return interstitial_; }
  platform::GameObject* videoView() const { return video_; }
  platform::GameObject* interstitialCloseButton() const { return interstitialClose_; }
  platform::GameObject* videoCloseButton() const { return videoClose_; }

  // Called by the ads this network made.
  void requestLoad(const std::shared_ptr<LoadState>& state);
  void showInterstitial(const std::shared_ptr<LoadState>& state);
  void showVideo(const std::shared_ptr<LoadState>& state);
  void removeBanner(const std::shared_ptr<LoadState>& state);

 protected:
  void awake() override;

 private:
  void buildBanner();
  void buildInterstitial();
  void buildVideo();
  void closeInterstitial();
  void closeVideo();
  void setVideoProgress(float share);
  platform::Task finishLoad(std::weak_ptr<LoadState> state, int generation, double seconds, bool fills);
  platform::Task playVideo(std::weak_ptr<LoadState> state);
  platform::Task closeLater(bool video, int show);

  double failShare_;
  std::optional<double> autoCloseSeconds_;
  bool pauseWhileShown_ = false;
  std::string appId_;
  std::array<int, 3> requests_{};
  std::shared_ptr<platform::RewardedVideoAd> rewardedVideo_;
  std::weak_ptr<LoadState> shownBanner_;
  std::weak_ptr<LoadState> shownInterstitial_;
  std::weak_ptr<LoadState> shownVideo_;
  platform::TaskRef videoTask_;
  int shows_ = 0;  // tells an auto-close which show it was meant for
  float videoProgress_ = 0.0f;

  platform::GameObject* banner_ = nullptr;
  platform::GameObject* interstitial_ = nullptr;
  platform::GameObject* interstitialClose_ = nullptr;
  platform::GameObject* video_ = nullptr;
  platform::GameObject* videoClose_ = nullptr;
  platform::GameObject* videoFill_ = nullptr;
  platform::TextLabel* videoStatus_ = nullptr;
};

}  // namespace razuzo
