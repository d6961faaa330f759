/*
 * Plays the part of an ad service with house ads drawn as game objects, including load delays,
 * failed loads and a timed rewarded video. The ad objects handed to callers are thin: they hold a
 * reference to the network and a shared LoadState, and pass load, show and remove on to the
 * network. A load runs as a timed task that marks the state and reports through the ad's events; a
 * banner then appears by itself, while the full-screen kinds wait for show. One picture per format
 * is built in awake and reused, and one full-screen ad can be open at a time. Tasks that wake late
 * compare a counter to learn whether they still matter.
 */
#include "shell/local_ad_network.h"

#include <algorithm>
#include <functional>

#include "content/art_catalogue.h"
#include "platform/button.h"
#include "platform/canvas_group.h"
#include "platform/draw_list.h"
#include "platform/drawable.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/text_label.h"
#include "shell/scene_parts.h"
#include "shell/table_key_map.h"
#include "table/controller/table_keys.h"
#include "table/controller/table_layout.h"

namespace razuzo {

using content::Art;

using platform::AdFormat;
using platform::GameObject;
using platform::Vec2;
using platform::Vec3;

// What an ad object and the network both know of one ad. The ad object holds it by shared pointer,
// while the load task and the network's record of what is shown keep weak ones, so neither keeps a
// dropped ad's state alive.
struct LocalAdNetwork::LoadState {
  explicit LoadState(AdFormat kind) : format(kind) {}
  AdFormat format;
  platform::AdEvents* events = nullptr;  // the ad's own; none once the ad is gone
  bool loaded = false;
  bool removed = false;
  int generation = 0;  // a newer load makes an older one's report void
};

namespace {

constexpr Vec2 kFullScreen{80.0f, 40.0f};  // wider than 21:9, so no aspect shows an edge
constexpr Vec2 kInterstitialSize = content::artSize(Art::AdInterstitial);
constexpr Vec2 kVideoSize = content::artSize(Art::AdVideo);
constexpr Vec2 kProgressSize = content::artSize(Art::AdProgressBack);
constexpr Vec2 kCloseSize = content::artSize(Art::ButtonClose);
constexpr Vec2 kHintCap{0.9f, TableSizes::keyCap.y};
constexpr const char* kWatching = "Watch to the end for the reward. Closing now gives nothing.";
constexpr const char* kWatched = "Reward earned. Close the video to go on.";

using Handler = std::function<void()> platform::AdEvents::*;

// Reports one event, chosen by member pointer. A null state, an ad that is gone and a handler
// nobody set all end in silence, so callers can pass the result of a weak pointer's lock without
// testing it.
void fire(const std::shared_ptr<LocalAdNetwork::LoadState>& state, Handler which) {
  if (!state || !state->events) return;
  // A copy: the handler may replace the very ad that reports (a closed interstitial does).
  const std::function<void()> handler = state->events->*which;
  if (handler) handler();
}

// What the three kinds of ad share: the network that serves them and their load state.
template <class Ad>
class LocalAd : public Ad {
 public:
  LocalAd(platform::Ref<LocalAdNetwork> network, std::shared_ptr<LocalAdNetwork::LoadState> state)
      : network_(std::move(network)), state_(std::move(state)) {
    // The state points into this object, so events must stay at this address for the ad's whole
    // life. The "this->" is needed because events comes from a base class that depends on the
    // template argument.
    state_->events = &this->events;
  }
  // The state can outlive the ad for a moment, as when an onClosed handler replaces the ad while
  // closeInterstitial still holds the state. Clearing the pointer makes a later fire return
  // instead of reading a destroyed object.
  ~LocalAd() override { state_->events = nullptr; }
  bool isLoaded() const override { return state_->loaded; }

 protected:
  // Asks the network, when it is still there, to do `act` with this ad's state.
  void withNetwork(void (LocalAdNetwork::*act)(const std::shared_ptr<LocalAdNetwork::LoadState>&)) {
    // Once the network is gone the request is dropped, and a load then reports neither success nor
    // failure.
    if (LocalAdNetwork* network = network_.get()) (network->*act)(state_);
  }

 private:
  platform::Ref<LocalAdNetwork> network_;
  std::shared_ptr<LocalAdNetwork::LoadState> state_;
};

// A banner has no show of its own: finishLoad puts it on the screen as soon as a load succeeds.
// The request's contents are not used, here or in the other two kinds.
class LocalBanner : public LocalAd<platform::BannerAd> {
 public:
  using LocalAd::LocalAd;
  void load(const platform::AdRequest&) override { withNetwork(&LocalAdNetwork::requestLoad); }
  void remove() override { withNetwork(&LocalAdNetwork::removeBanner); }
};

class LocalInterstitial : public LocalAd<platform::InterstitialAd> {
 public:
  using LocalAd::LocalAd;
  void load(const platform::AdRequest&) override { withNetwork(&LocalAdNetwork::requestLoad); }
  void show() override { withNetwork(&LocalAdNetwork::showInterstitial); }
};

class LocalRewardedVideo : public LocalAd<platform::RewardedVideoAd> {
 public:
  using LocalAd::LocalAd;
  void load(const platform::AdRequest&, const std::string&) override { withNetwork(&LocalAdNetwork::requestLoad); }
  void show() override { withNetwork(&LocalAdNetwork::showVideo); }
};

// A picture that takes the presses on it, so nothing under an ad is reached through it.
platform::ImageElement& addPicture(GameObject& object, const platform::Sprite& sprite, Vec2 size) {
  auto& image = addImage(object, sprite, size);
  image.raycastTarget = true;
  return image;
}

// The ads' words break into lines to fit their boxes.
platform::TextLabel& addWords(platform::Engine& engine, GameObject& parent, const std::string& name, Vec3 at,
                              const std::string& text, float fontSize, Vec2 box, bool bold) {
  auto& label = addText(engine, parent, name, at, text, fontSize, box);
  label.bold = bold;
  label.wrap = true;
  return label;
}

// The cross, with its key on a cap under it as under the table's round buttons.
GameObject& addCloseButton(platform::Engine& engine, GameObject& parent, Vec3 at, std::function<void()> onClick) {
  GameObject& close =
      addButton(engine, parent, "close", at, content::sprite(Art::ButtonClose), kCloseSize, std::move(onClick))
          .gameObject();
  GameObject& cap = place(engine, close, "hint", {0.0f, -kCloseSize.y * 0.5f - kHintCap.y * 0.5f - 0.04f, 0});
  addImage(cap, content::sprite(Art::KeyCap), kHintCap);
  addText(engine, cap, "tx_hint", {}, TableKeys::hint(PopupKeys::CLOSE), TableSizes::buttonHintSize,
          {kHintCap.x - 0.1f, kHintCap.y - 0.04f}, 0.0f)
      .colour = {0.12f, 0.12f, 0.14f, 1.0f};
  return close;
}

// Every picture under an overlay, as a frame that shows it would draw it.
void collectPictures(const GameObject& object, platform::DrawList& list) {
  // Visits the object and then its children, without asking whether they are active. That is what
  // lets overlayArt list the overlays while they are hidden.
  const platform::Vec3 scale = object.worldScale();
  const platform::Vec3 at = object.position();
  for (const auto& component : object.components()) {
    const auto* image = dynamic_cast<const platform::ImageElement*>(component.get());
    if (!image || image->sprite.name.empty()) continue;
    platform::DrawItem& item = list.items.emplace_back();
    item.object = &object;
    item.position = {at.x, at.y};
    item.sprite = image->sprite.name;
    // artSize is the picture's own size and size the one after the world scale. A picture 10 wide
    // under a scale of 0.5 is listed with 10 and 5.
    item.artSize = image->size;
    item.size = {image->size.x * scale.x, image->size.y * scale.y};
  }
  for (std::size_t index = 0; index < object.childCount(); ++index) collectPictures(*object.child(index), list);
}

// An overlay: hidden until shown, and while shown a dimmed screen under it takes every press.
GameObject& addOverlay(platform::Engine& engine, GameObject& parent, const std::string& name) {
  GameObject& overlay = place(engine, parent, name, {});
  overlay.addComponent<platform::CanvasGroup>().blocksInput = true;
  addPicture(place(engine, overlay, "dim", {}), content::sprite(Art::PanelDim), kFullScreen);
  overlay.setActive(false);
  return overlay;
}

}  // namespace

// The share is clamped to 0 to 1, as in setFailShare. Without autoCloseSeconds a full-screen ad
// stays until it is closed or dismissed.
LocalAdNetwork::LocalAdNetwork(double failShare, std::optional<double> autoCloseSeconds)
    : failShare_(std::clamp(failShare, 0.0, 1.0)), autoCloseSeconds_(autoCloseSeconds) {}

LocalAdNetwork::~LocalAdNetwork() = default;

void LocalAdNetwork::awake() {
  gameObject().addComponent<platform::Canvas>().layer = kLayer;
  buildBanner();
  buildInterstitial();
  buildVideo();
  // The one rewarded video is made here and lives with the network, so rewardedVideo must not be
  // called before awake: it dereferences this pointer unchecked.
  rewardedVideo_ = std::make_shared<LocalRewardedVideo>(selfRef<LocalAdNetwork>(this),
                                                        std::make_shared<LoadState>(AdFormat::RewardedVideo));
}

void LocalAdNetwork::buildBanner() {
  platform::Engine& e = engine();
  banner_ = &place(e, gameObject(), "ad_banner", kBannerPlace);
  addPicture(*banner_, content::sprite(Art::AdBanner), kBannerSize);
  // The words stand right of the sparkles at the banner's left end.
  constexpr float kWordsLeft = 0.95f;
  constexpr float kWordsRight = 0.25f;
  const float wordsWidth = kBannerSize.x - kWordsLeft - kWordsRight;
  // The box is shifted by half the difference of the margins, (0.95 - 0.25) / 2 = 0.35. On a
  // banner 10 wide it runs from -4.05 to 4.75, which keeps 0.95 free on the left and 0.25 on the
  // right.
  addText(e, *banner_, "tx_banner", {(kWordsLeft - kWordsRight) / 2.0f, 0.0f, 0.0f},
          "Razuzo Gold Club: a fresh shoe daily", 0.36f, {wordsWidth, kBannerSize.y - 0.2f});
  banner_->setActive(false);
}

void LocalAdNetwork::buildInterstitial() {
  platform::Engine& e = engine();
  interstitial_ = &addOverlay(e, gameObject(), "ad_interstitial");
  GameObject& card = place(e, *interstitial_, "picture", {});
  addPicture(card, content::sprite(Art::AdInterstitial), kInterstitialSize);
  addWords(e, card, "tx_badge", {-7.0f, 4.4f, 0}, "Ad", 0.36f, {1.2f, 0.5f}, true);
  // The words stand right of the picture's card fan, which fills the left third.
  constexpr float kWordsX = 2.6f;
  constexpr float kWordsWidth = 9.6f;
  // Centred at 2.6 and 9.6 wide, the title and the body run from -2.2 to 7.4 and share both edges.
  addWords(e, card, "tx_title", {kWordsX, 2.4f, 0}, "Razuzo Gold Club", 1.0f, {kWordsWidth, 1.3f}, true);
  addWords(e, card, "tx_body", {kWordsX, -0.2f, 0},
           "The dealer is waiting: four rivals, a fresh shoe and your lucky seat, every day.", 0.55f,
           {kWordsWidth, 2.0f}, false);
  addWords(e, card, "tx_call", {kWordsX, -3.0f, 0}, "Take your seat", 0.6f, {8.0f, 0.8f}, true);
  interstitialClose_ =
      &addCloseButton(e, card, {kInterstitialSize.x * 0.5f - 0.7f, kInterstitialSize.y * 0.5f - 0.7f, 0},
                      [this] { closeInterstitial(); });
}

void LocalAdNetwork::buildVideo() {
  platform::Engine& e = engine();
  video_ = &addOverlay(e, gameObject(), "ad_video");
  GameObject& frame = place(e, *video_, "picture", {});
  addPicture(frame, content::sprite(Art::AdVideo), kVideoSize);
  addWords(e, frame, "tx_badge", {0.0f, 3.6f, 0}, "Rewarded video", 0.6f, {10.0f, 0.8f}, true);
  addWords(e, frame, "tx_title", {0.0f, 1.0f, 0}, "Razuzo: the table never sleeps", 0.8f, {14.0f, 1.2f}, true);
  GameObject& bar = place(e, frame, "progress", {0.0f, -2.4f, 0});
  addImage(bar, content::sprite(Art::AdProgressBack), kProgressSize);
  // The fill stands at the bar's left end and takes its pivot from its art, so setVideoProgress
  // can show the progress by scaling its x alone.
  videoFill_ = &place(e, bar, "fill", {-kProgressSize.x * 0.5f, 0.0f, 0});
  addImage(*videoFill_, content::sprite(Art::AdProgressFill), kProgressSize).pivot =
      content::artPivot(Art::AdProgressFill);
  videoStatus_ = &addWords(e, frame, "tx_status", {0.0f, -3.4f, 0}, kWatching, 0.42f, {14.0f, 0.6f}, false);
  videoClose_ =
      &addCloseButton(e, frame, {kVideoSize.x * 0.5f - 0.7f, kVideoSize.y * 0.5f - 0.7f, 0}, [this] { closeVideo(); });
  // Needs videoFill_, so it comes after the bar is built.
  setVideoProgress(0.0f);
}

// Lists the pictures of both full-screen ads, shown or not; the banner is not among them. Before
// awake has built the overlays the list is empty.
platform::DrawList LocalAdNetwork::overlayArt() const {
  platform::DrawList list;
  for (const GameObject* overlay : {interstitial_, video_}) {
    if (overlay) collectPictures(*overlay, list);
  }
  return list;
}

platform::RewardedVideoAd& LocalAdNetwork::rewardedVideo() { return *rewardedVideo_; }

std::shared_ptr<platform::BannerAd> LocalAdNetwork::makeBanner(const std::string&, platform::AdSize,
                                                               platform::AdPosition) {
  // House banners have one size and stand at the bottom, whatever is asked.
  return std::make_shared<LocalBanner>(selfRef<LocalAdNetwork>(this), std::make_shared<LoadState>(AdFormat::Banner));
}

std::shared_ptr<platform::InterstitialAd> LocalAdNetwork::makeInterstitial(const std::string&) {
  return std::make_shared<LocalInterstitial>(selfRef<LocalAdNetwork>(this),
                                             std::make_shared<LoadState>(AdFormat::Interstitial));
}

// Counts from the next request on: a load already under way had its outcome drawn when it was
// asked for.
void LocalAdNetwork::setFailShare(double share) { failShare_ = std::clamp(share, 0.0, 1.0); }

bool LocalAdNetwork::interstitialShown() const { return interstitial_ && interstitial_->activeSelf(); }
bool LocalAdNetwork::videoShown() const { return video_ && video_->activeSelf(); }
bool LocalAdNetwork::bannerShown() const { return banner_ && banner_->activeSelf(); }

// Starts a load and decides at once how long it takes and whether it fails; finishLoad merely
// waits and reports. The loaded mark is cleared first, so an ad that is being reloaded cannot be
// shown until the new load succeeds.
void LocalAdNetwork::requestLoad(const std::shared_ptr<LoadState>& state) {
  if (state->removed) return;
  ++requests_[static_cast<std::size_t>(state->format)];
  state->loaded = false;
  // Two loads in quick succession get, say, 1 and 2. The first task wakes holding 1, finds 2 in
  // the state and ends without a word, so the caller hears one report and not two.
  const int generation = ++state->generation;
  platform::Random& random = engine().random();
  // The delay is drawn anew for each load. The failure draw below compares with "less than": a
  // share of 0.25 fails on draws under 0.25, and a share of 0 never fails.
  const double seconds = random.range(static_cast<float>(shortestLoad), static_cast<float>(longestLoad));
  // The random draw includes 1, so a share of 1 must fail without it.
  const bool fails = failShare_ >= 1.0 || random.range(0.0f, 1.0f) < static_cast<float>(failShare_);
  startTask(finishLoad(state, generation, seconds, !fails), "LocalAdNetwork::finishLoad");
}

// The state comes in by value because a coroutine keeps its own copy of such a parameter across
// the wait, where a reference could dangle. It is weak so that a pending load does not keep a
// dropped ad alive.
platform::Task LocalAdNetwork::finishLoad(std::weak_ptr<LoadState> weak, int generation, double seconds, bool fills) {
  co_await platform::waitRealSeconds(seconds);
  std::shared_ptr<LoadState> state = weak.lock();
  // Three ways for the wait to have been in vain: the ad is gone, its banner was removed, or a
  // newer load has begun.
  if (!state || state->removed || state->generation != generation) co_return;
  // Set before the report, so that an onLoaded handler can call show straight away.
  state->loaded = fills;
  if (fills && state->format == AdFormat::Banner) {
    // All banners share one picture, and this records whose load put it up last. If banner B loads
    // after banner A, the picture is B's, and removing A leaves it standing.
    shownBanner_ = state;
    banner_->setActive(true);
  }
  fire(state, fills ? &platform::AdEvents::onLoaded : &platform::AdEvents::onFailedToLoad);
}

// Removal is final for this ad: requestLoad refuses its state from now on, and a load still
// waiting ends unreported. The picture is hidden only if this ad is the one that holds it.
void LocalAdNetwork::removeBanner(const std::shared_ptr<LoadState>& state) {
  state->removed = true;
  state->loaded = false;
  if (shownBanner_.lock() == state) {
    shownBanner_.reset();
    banner_->setActive(false);
  }
}

// Does nothing, and reports nothing, when the ad is not loaded or a full-screen ad is already
// open. A load is good for one show: the mark is cleared here, and the ad must be loaded again
// before the next.
void LocalAdNetwork::showInterstitial(const std::shared_ptr<LoadState>& state) {
  if (!state->loaded || interstitialShown() || videoShown()) return;
  state->loaded = false;
  shownInterstitial_ = state;
  interstitial_->setActive(true);
  // Numbers this show, so that the closing timer started with it can tell it from a later one.
  ++shows_;
  if (autoCloseSeconds_) startTask(closeLater(false, shows_), "LocalAdNetwork::closeLater");
}

void LocalAdNetwork::closeInterstitial() {
  if (!interstitialShown()) return;
  // Hidden and forgotten before the report, because the handler may want to show another ad at
  // once, and that would be refused while this one still counts as shown.
  interstitial_->setActive(false);
  std::shared_ptr<LoadState> state = shownInterstitial_.lock();
  shownInterstitial_.reset();
  fire(state, &platform::AdEvents::onClosed);
}

void LocalAdNetwork::showVideo(const std::shared_ptr<LoadState>& state) {
  if (!state->loaded || interstitialShown() || videoShown()) return;
  state->loaded = false;
  shownVideo_ = state;
  ++shows_;
  // An earlier show may have left the bar full. playVideo loops while the progress is below 1, so
  // without this reset it would skip the loop and give the reward at once.
  setVideoProgress(0.0f);
  videoStatus_->text = kWatching;
  video_->setActive(true);
  videoTask_ = startTask(playVideo(state), "LocalAdNetwork::playVideo");
}

// Advances the bar once a frame and reports the reward when it is full. The reward comes while the
// video is still open; onClosed follows when it is closed. The weak state lets the video run to
// its end even if its ad is dropped, with nobody left to tell.
platform::Task LocalAdNetwork::playVideo(std::weak_ptr<LoadState> weak) {
  const platform::Clock& clock = engine().clock();
  const double started = clock.realTime();
  // Real time: the video plays on while the game stands still.
  while (videoProgress_ < 1.0f) {
    co_await platform::nextFrame();
    // After 2.5 of 10 seconds the share is 0.25. The lower bound on the length avoids a division
    // by zero, and the clamp in setVideoProgress makes the share exactly 1 at the end, which stops
    // the loop.
    setVideoProgress(static_cast<float>((clock.realTime() - started) / std::max(videoSeconds, 0.001)));
  }
  videoStatus_->text = kWatched;
  // The closing timer starts at the end of the video, not at its beginning, so it cannot cut off
  // the reward.
  if (autoCloseSeconds_) startTask(closeLater(true, shows_), "LocalAdNetwork::closeLater");
  fire(weak.lock(), &platform::AdEvents::onRewarded);
}

void LocalAdNetwork::closeVideo() {
  if (!videoShown()) return;
  // Stopping the task is what withholds the reward from a video closed early: playVideo never gets
  // to its report, and the ad hears onClosed alone.
  videoTask_.stop();
  video_->setActive(false);
  std::shared_ptr<LoadState> state = shownVideo_.lock();
  shownVideo_.reset();
  fire(state, &platform::AdEvents::onClosed);
}

// Takes down whichever full-screen ad is open, skips onClosed and leaves the banner as it is.
// Raising the counter voids a closing timer that is still waiting, and stopping the video's task
// drops a reward not yet earned.
void LocalAdNetwork::dismissFullScreen() {
  // Gone without a word: the ads it showed report nothing more.
  ++shows_;
  videoTask_.stop();
  if (interstitial_) interstitial_->setActive(false);
  if (video_) video_->setActive(false);
  shownInterstitial_.reset();
  shownVideo_.reset();
}

// Must be started only when autoCloseSeconds_ is set, since it is dereferenced unchecked; both
// kinds of show test it first.
platform::Task LocalAdNetwork::closeLater(bool video, int show) {
  co_await platform::waitRealSeconds(*autoCloseSeconds_);
  // If show 3 was closed by hand and show 4 has opened since, the timer of show 3 finds 4 here and
  // leaves the new ad alone. If nothing was shown since, the numbers match, but the close methods
  // return when their overlay is already hidden.
  if (show != shows_) co_return;
  if (video) {
    closeVideo();
  } else {
    closeInterstitial();
  }
}

void LocalAdNetwork::setVideoProgress(float share) {
  // Kept as well as drawn: playVideo reads this value to know when the video is over.
  videoProgress_ = std::clamp(share, 0.0f, 1.0f);
  videoFill_->setLocalScale({videoProgress_, 1.0f, 1.0f});
}

}  // namespace razuzo
