#pragma once
// table/cards/: everything a player sees of the cards. The card manager deals and flies
// them; a card model is one card sprite, a stack shows one hand fanned out, a flipper turns
// a card over, and the point label says what a hand is worth.
//
// Shows the six hands: deals the hole cards in an animation, flies each drawn card to its
// hand, turns the dealer's face-down card, and keeps one point view beside every hand.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/component.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/ref.h"
#include "platform/task.h"
#include "round/comfort_settings.h"
#include "round/round_views.h"
#include "rules/card.h"

namespace razuzo {

class RazuzoCardManager : public platform::Component, public HandPointView {
 public:
  static inline platform::Ref<RazuzoCardManager> Instance;

  platform::Template cardStackPrefab;
  platform::Template cardPrefab;
  platform::Template pointCardPrefab;
  platform::Template blackJackPrefab;
  platform::Template bustPrefab;
  platform::GameObject* trash = nullptr;
  platform::GameObject* trashCanvas = nullptr;
  platform::Vec3 scaleOtherUser{0.7f, 0.7f, 1.0f};
  platform::Vec3 scaleUserMe{1.0f, 1.0f, 1.0f};
  platform::Vec3 scaleUserDealer{1.0f, 1.0f, 1.0f};
  platform::Vec3 scaleCardCreate{0.7f, 0.7f, 1.0f};
  std::map<int, platform::GameObject*> mapPlayerIdCardStack;
  std::map<int, platform::GameObject*> mapPlayerPointView;
  float speedMove = 0.2f;
  float timedeltaCard = 0.05f;
  bool isDistributeDone = false;
  // Counts deals started and clears: a wait for the end of a deal ends too when this moves on.
  std::uint64_t dealCount() const { return dealCount_; }

  void animationDistributeCardNew(const CardMap& mapCardByPlayerId, const std::vector<platform::Vec3>& listPosCard);
  void animationOneMoreCard(const Hand& cardHands, int playerId, const std::vector<int>& pointCard, int typeCard);
  void viewPointCard(platform::Vec3 posView, const std::vector<int>& pointCard, int playerId, int typeCard) override;
  void updatePointCard(int playerId, const std::vector<int>& pointCard, int typeCard);
  // The hand takes no more cards: its label shows the one total that counts from now on.
  void finishHand(int playerId) override;
  // A card drawn to the hand is still flying or face down.
  bool isDrawingCard(int playerId) const;
  void onShowCardDealer();
  void Reset();

  platform::Vec3 deckPosition() const { return posCreateCard; }

 protected:
  void awake() override;

 private:
  platform::Vec3 getPosViewPoint(platform::Vec3 posView, int playerId, bool isPoint) const;
  int getCountCard(int playerId) const;
  platform::Task animationStackCardNew(CardMap mapCardByPlayerId, std::vector<platform::Vec3> listPosCard);
  platform::Task animationOneCardNew(platform::GameObject& cardCopy, platform::Vec3 posDes, platform::Vec3 scaleDes);
  platform::Task animaOneMoreCard(Hand cardHands, int playerId, std::vector<int> pointCard, int typeCard);
  platform::Vec3 stackScale(int playerId) const;
  // A blackjack or bust marker under trashCanvas, or a point label at the top level;
  // nullptr for a type that has no view.
  platform::GameObject* makePointView(int typeCard);

  platform::Vec3 posCreateCard{4.41f, 8.87f, 0.0f};
  platform::Vec3 scalePointOtherUser{0.6f, 0.6f, 1.0f};
  platform::Vec3 scalePointDealerUser{1.5f, 1.5f, 1.0f};
  platform::Vec3 scalePointMeUser{1.5f, 1.5f, 1.0f};
  platform::TaskRef dealTask;
  std::uint64_t dealCount_ = 0;
  // Read for each round's deal, and again when the player switches it.
  ComfortSettings::Kept reducedMotion_{ComfortSettings::KEY_REDUCED_MOTION};
  // Drawn cards not yet face up, by player id; shared with the tasks that count them, which
  // may end after this component.
  std::shared_ptr<std::map<int, int>> drawing_ = std::make_shared<std::map<int, int>>();
  std::set<int> finished_;  // hands whose label shows one total
};

}  // namespace razuzo
