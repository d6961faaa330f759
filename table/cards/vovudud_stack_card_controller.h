#pragma once
// The cards of one hand: sets the stack's animation "state" from how many of its cards are
// face up, and turns every card to its face or back when the animation asks for it.

#include <string>

#include "platform/animator.h"
#include "platform/component.h"

namespace razuzo {

class VovududStackCardController : public platform::Component {
 public:
  static constexpr int STATE_SHOW_CARD = 1;
  static constexpr int STATE_SHOW_CARD_3 = 2;
  static constexpr int STATE_SHOW_CARD_4 = 3;
  static constexpr int STATE_SHOW_CARD_5 = 4;
  inline static const std::string STATE_PARAMETER{"state"};

  platform::Animator* animator = nullptr;

  void onShowCard();
  void onShowOneMoreCardDealer();
  void onShowOneMoreCard();
  void onStackOneMoreCard(int totalCard);
  // Called by the stack's animation clips once the cards are laid out.
  void eventShowCard();

 protected:
  void awake() override;

 private:
  // Shows every face-up card and returns how many there are.
  int showFaceUpCards();
  void setState(int state);
};

}  // namespace razuzo
