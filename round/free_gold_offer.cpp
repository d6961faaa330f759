#include "round/free_gold_offer.h"

#include <string>

#include "platform/engine.h"
#include "round/player_manager.h"
#include "round/round_views.h"
#include "rules/const.h"

namespace razuzo {

namespace {

// Real seconds after a free-gold popup closed without a reward before it is offered again.
constexpr double kOfferAgainSeconds = 5.0;

}  // namespace

void FreeGoldOffer::show() {
  RoundEffectsView* popup = RoundEffectsView::Instance.get();
  if (!popup) return;
  showing_->closed = false;
  platform::Engine& game = engine_;
  const std::weak_ptr<Showing> wanted = showing_;
  const auto closing = [wanted, &game]() -> bool {
    const std::shared_ptr<Showing> open = wanted.lock();
    if (!open) return false;
    open->closed = true;
    open->closedAt = game.clock().realTime();
    return true;
  };
  Advertising* ads = Advertising::Instance.get();
  if (ads && ads->IsLoadedVideo()) {
    const std::string message = Const::freeGoldOffer();
    popup->onShowPopupAdReward(
        [closing] {
          if (!closing()) return;
          // The ad controller may have gone since the popup was shown.
          Advertising* video = Advertising::Instance.get();
          if (!video) return;
          video->ShowRewardBasedVideo([] {
            if (PlayerManager* seatManager = PlayerManager::Instance.get()) {
              seatManager->grantMoneyUser(Const::MONEY_REWARD_VIDEO_ADS, "video_reward");
            }
          });
        },
        message);
  } else {
    popup->onShowPopupAdReward(
        [closing, &game] {
          if (closing()) game.loadScene("lobby");
        },
        Const::NO_VIDEO_READY);
  }
}

void FreeGoldOffer::poll() {
  if (!showing_->closed) return;
  const Advertising* ads = Advertising::Instance.get();
  const double realNow = engine_.clock().realTime();
  // A video not ready at the close counts from the close; one shown, from its end.
  if (!overAt_ && (!ads || !ads->IsLoadedVideo())) overAt_ = firstLook_ ? showing_->closedAt : realNow;
  firstLook_ = false;
  if (overAt_ && realNow - *overAt_ >= kOfferAgainSeconds) {
    overAt_.reset();
    firstLook_ = true;
    show();
  }
}

}  // namespace razuzo
