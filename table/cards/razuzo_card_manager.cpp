#include "table/cards/razuzo_card_manager.h"

#include "round/comfort_settings.h"

#include "platform/sprite_view.h"
#include "table/controller/table_layout.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "round/player_manager.h"
#include "round/razuzo_manager.h"
#include "rules/card_hand_ranking.h"
#include "rules/card_utils.h"
#include "rules/const.h"
#include "rules/player_ids.h"
#include "table/cards/card_model.h"
#include "table/cards/roru_point_card_controller.h"
#include "table/cards/vovudud_stack_card_controller.h"
#include "table/effects/razuzo_audio_manager.h"

namespace razuzo {

namespace {
constexpr int kDealtCards = 12;
constexpr float kArrivedSquaredDistance = 0.1f;
constexpr double kFlyingCardLifeSeconds = 5.0;
// A card whose moment lies within this of now leaves now: the game clock is a sum of frame
// deltas and lands on a card's moment only up to rounding.
constexpr double kDueEpsilon = 1e-9;

float dividedBy(float value, float by) { return by == 0.0f ? 0.0f : value / by; }

// The last of a hand's totals is the one that counts: the high one when it is 21 or less.
std::vector<int> countingTotal(const std::vector<int>& totals) {
  if (totals.empty()) return totals;
  return {totals.back()};
}

// Counts a drawn card as on its way from the start of its task until its face shows, or the
// task ends another way (the table cleared, the manager gone).
class DrawingCard {
 public:
  DrawingCard(std::shared_ptr<std::map<int, int>> drawing, int playerId)
      : drawing_(std::move(drawing)), playerId_(playerId) {
    ++(*drawing_)[playerId_];
  }
  ~DrawingCard() { faceUp(); }
  DrawingCard(const DrawingCard&) = delete;
  DrawingCard& operator=(const DrawingCard&) = delete;
  void faceUp() {
    if (done_) return;
    done_ = true;
    if (--(*drawing_)[playerId_] <= 0) drawing_->erase(playerId_);
  }

 private:
  std::shared_ptr<std::map<int, int>> drawing_;
  int playerId_;
  bool done_ = false;
};

// A scene's seconds are floats (0.05f is 0.0500000007 s); they are meant as the decimal
// written, so that waits end on the frame the clock reaches them.
double sceneSeconds(float seconds) { return std::nearbyint(static_cast<double>(seconds) * 1e6) / 1e6; }
}  // namespace

void RazuzoCardManager::awake() {
  Instance = selfRef(this);
  HandPointView::Instance = selfRef<HandPointView>(this);
}

platform::Vec3 RazuzoCardManager::stackScale(int playerId) const {
  if (playerId == kUserId) return scaleUserMe;
  if (playerId == kDealerId) return scaleUserDealer;
  return scaleOtherUser;
}

void RazuzoCardManager::animationDistributeCardNew(const CardMap& mapCardByPlayerId,
                                                   const std::vector<platform::Vec3>& listPosCard) {
  Reset();
  reducedMotion_.forget();
  dealTask =
      startTask(animationStackCardNew(mapCardByPlayerId, listPosCard), "RazuzoCardManager::animationStackCardNew");
  ++dealCount_;
}

platform::Task RazuzoCardManager::animationStackCardNew(CardMap mapCardByPlayerId,
                                                        std::vector<platform::Vec3> listPosCard) {
  if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->startSoundActionDisCards();
  isDistributeDone = false;
  for (const auto& [playerId, hand] : mapCardByPlayerId) {
    platform::GameObject& stack = engine().instantiate(cardStackPrefab, trash);
    if (playerId >= 0 && static_cast<std::size_t>(playerId) < listPosCard.size()) {
      stack.setPosition(listPosCard[static_cast<std::size_t>(playerId)]);
    }
    for (std::size_t c = 0; c < 2 && c < stack.childCount(); ++c) {
      CardModel* card = stack.child(c)->getComponent<CardModel>();
      if (!card) continue;
      card->cardIndex = hand[c] ? hand[c]->convertTo52Number() : -1;
      // The dealer's first card is dealt face down.
      card->isFaceUp = !(playerId == kDealerId && c == 0);
    }
    stack.setLocalScale(stackScale(playerId));
    if (auto* controller = stack.getComponent<VovududStackCardController>(); controller && controller->animator) {
      controller->animator->setEnabled(false);
    }
    mapPlayerIdCardStack.emplace(playerId, &stack);
  }
  co_await platform::endOfFrame();

  // The cards leave one step apart on the game clock, counted from the first: each wait ends
  // at its card's own moment, not a step after the frame the last card left on, so a frame
  // longer than the step deals the cards it covers together and the deal takes the same time
  // at any frame rate.
  const double step = sceneSeconds(timedeltaCard);
  const double start = engine().clock().gameTime();
  const auto waitFor = [this, start, step](int steps) {
    return start + step * static_cast<double>(steps) - engine().clock().gameTime();
  };
  for (int i = 0; i < kDealtCards; ++i) {
    if (const double wait = waitFor(i); wait > kDueEpsilon) co_await platform::waitGameSeconds(wait);
    const int playerId = i % kHands;
    const auto cardNumber = static_cast<std::size_t>(i / kHands);
    auto found = mapPlayerIdCardStack.find(playerId);
    if (found != mapPlayerIdCardStack.end() && cardNumber < found->second->childCount()) {
      platform::GameObject& stack = *found->second;
      platform::GameObject& card = *stack.child(cardNumber);
      const platform::Vec3 destination = card.position();
      card.setPosition(posCreateCard);
      if (auto* model = card.getComponent<CardModel>()) model->hideShowSpriteRenderer(true);
      const platform::Vec3 stackScaleNow = stack.localScale();
      // It leaves the deck with the world size of scaleCardCreate, whatever its stack's scale.
      card.setLocalScale(
          {dividedBy(scaleCardCreate.x, stackScaleNow.x), dividedBy(scaleCardCreate.y, stackScaleNow.y), 0.0f});
      startTask(animationOneCardNew(card, destination, platform::kOne), "RazuzoCardManager::animationOneCardNew");
    }
  }
  // The stacks lay out two steps after the last card left.
  if (const double wait = waitFor(kDealtCards + 1); wait > kDueEpsilon) co_await platform::waitGameSeconds(wait);

  for (const auto& [playerId, stack] : mapPlayerIdCardStack) {
    auto* controller = stack->getComponent<VovududStackCardController>();
    if (!controller) continue;
    if (controller->animator) controller->animator->setEnabled(true);
    if (playerId == kDealerId) {
      controller->onShowOneMoreCardDealer();
    } else {
      controller->onShowCard();
    }
  }
  if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->stopSoundAction();
  co_await platform::waitGameSeconds(1.0);
  isDistributeDone = true;
}

platform::Task RazuzoCardManager::animationOneCardNew(platform::GameObject& cardCopy, platform::Vec3 posDes,
                                                      platform::Vec3 scaleDes) {
  // The card may be destroyed while it flies (a drawn card goes after 5 s, a dealt one with
  // its stack): the flight then runs on without touching it and still reports its end.
  const platform::Ref<platform::GameObject> card = cardCopy.ref();
  CardModel* cardModel = cardCopy.getComponent<CardModel>();
  const platform::Ref<CardModel> model = cardModel ? cardModel->selfRef(cardModel) : platform::Ref<CardModel>();
  if (model) model->isMoveDone = false;
  const platform::Vec3 deck = posCreateCard;
  const platform::Vec2 start{deck.x, deck.y};
  const platform::Vec2 end{posDes.x, posDes.y};
  const float total = (posDes - deck).sqrMagnitude();
  const platform::Vec3 startScale = cardCopy.localScale();
  // While it flies the card draws over the hands it crosses; it lands back among its own.
  platform::SpriteView* sprite = cardModel ? cardModel->getSpriteRenderer() : nullptr;
  const platform::Ref<platform::SpriteView> view =
      sprite ? sprite->selfRef(sprite) : platform::Ref<platform::SpriteView>();
  const int restingLayer = sprite ? sprite->layer : platform::kInheritLayer;
  if (sprite) sprite->layer = LAYER_FLYING_CARDS;
  const auto land = [view, restingLayer] {
    if (platform::SpriteView* landed = view.get()) landed->layer = restingLayer;
  };
  // With reduced motion a card appears where it lands.
  if (reducedMotion_.on(engine().settings())) {
    if (platform::GameObject* object = card.get()) {
      object->setPosition(posDes);
      object->setLocalScale(scaleDes);
    }
    if (model) model->isMoveDone = true;
    land();
    co_return;
  }
  const bool grows = scaleDes.x > startScale.x;
  const float spanX = std::fabs(scaleDes.x - startScale.x);
  const float spanY = std::fabs(scaleDes.y - startScale.y);
  const auto placeAt = [&](double t) {
    const platform::Vec2 p = CardUtils::Parabola(start, end, 1.0f, static_cast<float>(t));
    return platform::Vec3{p.x, p.y, 0.0f};
  };
  const auto arrived = [&](platform::Vec3 now) { return (posDes - now).sqrMagnitude() < kArrivedSquaredDistance; };
  // The flight counts the game time since it started, whatever the frame rate: the first
  // step, taken in the starting call, puts the card at the deck end of its arc and adds no
  // time (the frame's delta passed before the card left); every later one follows a fixed
  // tick and is worth one fixed step.
  const double tickLength = platform::Clock::kFixedStep * static_cast<double>(speedMove);
  // The steps it takes: to the one it lands on, or the one after t passes 1 (when it ends
  // where it stands). A card destroyed on the way lands on no step and flies to the end.
  std::uint64_t landsOn = 0;
  // A flight that makes no way never ends.
  std::uint64_t endsOn = std::numeric_limits<std::uint64_t>::max();
  if (tickLength > 0.0) {
    double t = 0.0;
    for (std::uint64_t i = 0;; ++i) {
      if (i > 0) t += tickLength;
      if (landsOn == 0 && arrived(placeAt(t))) landsOn = i;
      if (t > 1.0) {
        endsOn = i + 1;
        break;
      }
    }
  }
  // The steps are those of the fixed ticks since the start. In frames that nobody sees the
  // card is not resumed: its next step counts the ticks those frames passed.
  const std::uint64_t firstTick = engine().fixedTickCount();
  double stepLength = 0.0;
  double t = 0.0;
  std::uint64_t step = 0;
  do {
    t += stepLength * static_cast<double>(speedMove);
    stepLength = platform::Clock::kFixedStep;
    const bool caughtUp = step >= engine().fixedTickCount() - firstTick;
    if (platform::GameObject* object = card.get()) {
      const platform::Vec3 now = placeAt(t);
      if (arrived(now)) {
        object->setPosition(posDes);
        object->setLocalScale(scaleDes);
        if (model) model->isMoveDone = true;
        land();
        co_return;
      }
      if (caughtUp) {
        object->setPosition(now);
        const float ratio = total > 0.0f ? (now - deck).sqrMagnitude() / total : 1.0f;
        const float sign = grows ? 1.0f : -1.0f;
        object->setLocalScale({startScale.x + sign * ratio * spanX, startScale.y + sign * ratio * spanY, startScale.z});
      }
    }
    ++step;
    if (caughtUp) {
      const std::uint64_t next = card.get() && landsOn >= step ? landsOn : endsOn;
      const std::uint64_t ahead = next > step ? next - step : 0;
      co_await platform::motionTick(engine().gameTimeOfFixedTick(ahead + 1));
    }
  } while (t <= 1.0);
  if (model) model->isMoveDone = true;
  land();
}

void RazuzoCardManager::animationOneMoreCard(const Hand& cardHands, int playerId, const std::vector<int>& pointCard,
                                             int typeCard) {
  startTask(animaOneMoreCard(cardHands, playerId, pointCard, typeCard), "RazuzoCardManager::animaOneMoreCard");
}

platform::Task RazuzoCardManager::animaOneMoreCard(Hand cardHands, int playerId, std::vector<int> pointCard,
                                                   int typeCard) {
  DrawingCard drawing(drawing_, playerId);
  const platform::Vec3 scaleDes = stackScale(playerId);
  const int count = CardHandRanking::totalNumberHandCards(cardHands);
  auto found = mapPlayerIdCardStack.find(playerId);
  if (count < 1 || found == mapPlayerIdCardStack.end()) co_return;
  // The round may be cleared while the card flies; a stack that is gone is never touched.
  const platform::Ref<platform::GameObject> stack = found->second->ref();
  if (static_cast<std::size_t>(count) > stack->childCount()) co_return;
  const platform::Vec3 destination = stack->child(static_cast<std::size_t>(count - 1))->position();

  platform::GameObject& flying = engine().instantiate(cardPrefab);
  flying.setPosition(posCreateCard);
  engine().destroy(flying, kFlyingCardLifeSeconds);
  const platform::Ref<platform::GameObject> flyingCard = flying.ref();
  CardModel* flyingModel = flying.getComponent<CardModel>();
  const platform::Ref<CardModel> flyingCardModel =
      flyingModel ? flyingModel->selfRef(flyingModel) : platform::Ref<CardModel>();
  if (flyingModel) flyingModel->setSortingOrder(count);
  const platform::TaskRef flight =
      startTask(animationOneCardNew(flying, destination, scaleDes), "RazuzoCardManager::animationOneCardNew");
  // A flying card destroyed on the way can no longer report; the end of its flight does.
  // The wait is a named object: GCC 12 destroys the captures of a lambda made inside the
  // co_await expression itself once too often.
  // Either comes true only in a step of the flight, never by time alone.
  platform::Wait landed = platform::waitUntilState([flyingCardModel, flight] {
    const CardModel* model = flyingCardModel.get();
    return model ? model->isMoveDone : flight.done();
  });
  co_await landed;
  if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->playSoundCardLands();

  if (platform::GameObject* cards = stack.get()) {
    for (std::size_t i = 0; i < cardHands.size() && i < cards->childCount(); ++i) {
      if (!cardHands[i]) continue;
      CardModel* card = cards->child(i)->getComponent<CardModel>();
      if (!card) continue;
      card->cardIndex = cardHands[i]->convertTo52Number();
      card->isFaceUp = true;
    }
  }
  co_await platform::endOfFrame();
  if (platform::GameObject* cards = stack.get()) {
    if (auto* controller = cards->getComponent<VovududStackCardController>()) controller->onShowOneMoreCard();
  }
  co_await platform::endOfFrame();
  if (platform::GameObject* card = flyingCard.get()) engine().destroy(*card);
  // The points change as the new card shows its face, when the stack's layout ends; a second
  // at most, for a stack whose animation does not run.
  const double latest = engine().clock().gameTime() + 1.0;
  // The layout's end comes in a frame of its own animation; the second, by time alone, no
  // sooner than a second of real time (game time runs no faster than real time).
  platform::Wait turned = platform::waitUntilState(
      [this, stack, latest] {
        const platform::GameObject* cards = stack.get();
        const auto* controller = cards ? cards->getComponent<VovududStackCardController>() : nullptr;
        const platform::Animator* animator = controller ? controller->animator : nullptr;
        return !animator || !animator->enabled() || animator->settled() || engine().clock().gameTime() >= latest;
      },
      engine().clock().realTime() + 1.0);
  co_await turned;
  updatePointCard(playerId, pointCard, typeCard);
  drawing.faceUp();
  co_await platform::nextFrame();
}

void RazuzoCardManager::onShowCardDealer() {
  auto found = mapPlayerIdCardStack.find(kDealerId);
  if (found == mapPlayerIdCardStack.end()) return;
  platform::GameObject& stack = *found->second;
  for (std::size_t c = 0; c < 2 && c < stack.childCount(); ++c) {
    if (auto* card = stack.child(c)->getComponent<CardModel>()) card->isFaceUp = true;
  }
  if (auto* controller = stack.getComponent<VovududStackCardController>()) controller->onShowOneMoreCardDealer();
}

platform::GameObject* RazuzoCardManager::makePointView(int typeCard) {
  platform::GameObject* view = nullptr;
  if (typeCard == Const::TYPE_CARD_NORMAL) {
    view = &engine().instantiate(pointCardPrefab);
    view->setName("point");
  } else if (typeCard == Const::TYPE_CARD_BLACKJACK) {
    view = &engine().instantiate(blackJackPrefab, trashCanvas);
    view->setName("blackjack");
    if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->playSoundBlackjackDealt();
  } else if (typeCard == Const::TYPE_CARD_BUST) {
    view = &engine().instantiate(bustPrefab, trashCanvas);
    view->setName("bust");
    if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->playSoundBust();
  }
  return view;
}

void RazuzoCardManager::viewPointCard(platform::Vec3 posView, const std::vector<int>& pointCard, int playerId,
                                      int typeCard) {
  if (mapPlayerPointView.contains(playerId)) return;
  const platform::Vec3 scale = playerId == kDealerId ? scalePointDealerUser
                               : playerId == kUserId ? scalePointMeUser
                                                     : scalePointOtherUser;
  platform::GameObject* view = makePointView(typeCard);
  if (!view) return;
  const bool isPoint = typeCard == Const::TYPE_CARD_NORMAL;
  view->setPosition(getPosViewPoint(posView, playerId, isPoint));
  view->setLocalScale(scale);
  if (isPoint) {
    if (auto* label = view->getComponent<RoruPointCardController>()) label->viewPointCard(pointCard);
  }
  mapPlayerPointView.emplace(playerId, view);
}

void RazuzoCardManager::updatePointCard(int playerId, const std::vector<int>& pointCard, int typeCard) {
  auto found = mapPlayerPointView.find(playerId);
  if (found == mapPlayerPointView.end()) return;
  platform::Vec3 posView;
  if (PlayerManager* seats = PlayerManager::Instance.get()) {
    posView = seats->getPosCardByPlayerId(playerId);
  } else if (auto stack = mapPlayerIdCardStack.find(playerId); stack != mapPlayerIdCardStack.end()) {
    // Without the seats the hand's stack, which stands on the card position, tells the place.
    posView = stack->second->position();
  } else {
    return;
  }
  const bool isPoint = typeCard == Const::TYPE_CARD_NORMAL;
  const std::vector<int> shown = finished_.contains(playerId) ? countingTotal(pointCard) : pointCard;
  const platform::Vec3 position = getPosViewPoint(posView, playerId, isPoint);
  // The dealer's marker keeps the dealer's size: at the bots' size a dealer's bust would
  // read as a bot's.
  const platform::Vec3 scale = playerId == kUserId     ? scalePointMeUser
                               : playerId == kDealerId ? scalePointDealerUser
                                                       : scalePointOtherUser;
  if (isPoint) {
    platform::GameObject& view = *found->second;
    view.setPosition(position);
    if (auto* label = view.getComponent<RoruPointCardController>()) label->viewPointCard(shown);
    return;
  }
  if (typeCard != Const::TYPE_CARD_BLACKJACK && typeCard != Const::TYPE_CARD_BUST) return;
  engine().destroy(*found->second);
  mapPlayerPointView.erase(found);
  platform::GameObject* marker = makePointView(typeCard);
  marker->setPosition(position);
  marker->setLocalScale(scale);
  mapPlayerPointView.emplace(playerId, marker);
}

void RazuzoCardManager::finishHand(int playerId) {
  finished_.insert(playerId);
  // A card still on its way writes the label as it lands, with its hand's total.
  if (isDrawingCard(playerId)) return;
  const RazuzoManager* round = RazuzoManager::Instance.get();
  auto view = mapPlayerPointView.find(playerId);
  if (!round || view == mapPlayerPointView.end()) return;
  auto hand = round->mapUserCards.find(playerId);
  if (hand == round->mapUserCards.end()) return;
  if (auto* label = view->second->getComponent<RoruPointCardController>()) {
    label->viewPointCard(countingTotal(CardHandRanking::calculateValueCardsToList(hand->second)));
  }
}

bool RazuzoCardManager::isDrawingCard(int playerId) const { return drawing_->contains(playerId); }

platform::Vec3 RazuzoCardManager::getPosViewPoint(platform::Vec3 posView, int playerId, bool isPoint) const {
  const int count = getCountCard(playerId);
  float dx = 0.0f;
  float dy = 0.0f;
  if (isPoint) {
    const bool wide = playerId == kUserId || playerId == kDealerId;
    dx = wide ? -1.7f : -0.7f;
    dy = wide ? 1.0f : 0.5f;
  } else if (playerId == kUserId || playerId == kDealerId) {
    // The marker stands further right the more cards the hand spreads out.
    static constexpr float kUserShift[] = {0.0f, 0.0f, 0.4f, 0.7f, 1.0f, 1.3f};
    static constexpr float kDealerShift[] = {0.0f, 0.0f, 0.1f, 0.3f, 0.5f, 0.7f};
    const int index = count < 0 ? 0 : count > 5 ? 5 : count;
    dx = (playerId == kUserId ? kUserShift : kDealerShift)[index];
    dy = 1.4f;
  } else {
    dy = 0.7f;
  }
  return {posView.x + dx, posView.y + dy, posView.z};
}

int RazuzoCardManager::getCountCard(int playerId) const {
  const RazuzoManager* round = RazuzoManager::Instance.get();
  if (!round) return 0;
  auto found = round->mapUserCards.find(playerId);
  if (found == round->mapUserCards.end()) return 0;
  return CardHandRanking::totalNumberHandCards(found->second);
}

void RazuzoCardManager::Reset() {
  // A deal still running belongs to the table being cleared; its loop sound goes with it.
  if (!dealTask.done()) {
    dealTask.stop();
    if (RazuzoAudioManager* audio = RazuzoAudioManager::Instance.get()) audio->stopSoundAction();
  }
  // Whoever waits for the end of the deal so far waits no more: that deal will not end.
  ++dealCount_;
  mapPlayerIdCardStack.clear();
  if (trash) {
    for (platform::GameObject* stack : trash->children()) engine().destroy(*stack);
  }
  for (const auto& [playerId, view] : mapPlayerPointView) engine().destroy(*view);
  mapPlayerPointView.clear();
  finished_.clear();
  isDistributeDone = false;
}

}  // namespace razuzo
