/*
 * Picks a hand's animation state from how many of its cards are face up. The cards are the
 * children of the stack's game object, counted afresh on each call, so no count is kept between
 * calls. The dealer's and the player's methods share that count and differ only at one or two
 * cards.
 */
#include "table/cards/vovudud_stack_card_controller.h"

#include "platform/game_object.h"
#include "table/cards/card_model.h"

namespace razuzo {

namespace {
// "state" for n face-up cards when n is 3 or more (the same for dealer and player); 0 when
// the count leaves "state" as it is.
int stateForManyCards(int count) {
  switch (count) {
    case 3: return VovududStackCardController::STATE_SHOW_CARD_3;
    case 4: return VovududStackCardController::STATE_SHOW_CARD_4;
    case 5: return VovududStackCardController::STATE_SHOW_CARD_5;
    // Six to eleven cards take states 7 to 12, just past the 5 and 6 the dealer uses for one and
    // two cards; twelve cards give 0.
    default: return count >= 6 && count <= 11 ? count + 1 : 0;
  }
}
}  // namespace

void VovududStackCardController::awake() {
  if (!animator) animator = getComponent<platform::Animator>();
}

void VovududStackCardController::setState(int state) {
  if (animator) animator->setInt(STATE_PARAMETER, state);
}

void VovududStackCardController::onShowCard() { setState(STATE_SHOW_CARD); }

int VovududStackCardController::showFaceUpCards() {
  int count = 0;
  const platform::GameObject& stack = gameObject();
  for (std::size_t i = 0; i < stack.childCount(); ++i) {
    CardModel* card = stack.child(i)->getComponent<CardModel>();
    // A child without a CardModel, or with its back up, is neither shown nor counted.
    if (!card || !card->isFaceUp) continue;
    card->hideShowSpriteRenderer(true);
    ++count;
  }
  return count;
}

void VovududStackCardController::onShowOneMoreCardDealer() {
  const int count = showFaceUpCards();
  // One or two face-up cards have layouts of their own at the dealer's seat.
  const int state = count == 1 ? 5 : count == 2 ? 6 : stateForManyCards(count);
  if (state != 0) setState(state);
}

void VovududStackCardController::onShowOneMoreCard() {
  // With one or two face-up cards the state stays as it was, though the cards are still shown.
  const int state = stateForManyCards(showFaceUpCards());
  if (state != 0) setState(state);
}

void VovududStackCardController::onStackOneMoreCard(int totalCard) {
  const platform::GameObject& stack = gameObject();
  // totalCard counts child places, face up or not, so a child without a CardModel uses one up;
  // zero or less shows nothing.
  for (std::size_t i = 0; i < stack.childCount() && static_cast<int>(i) < totalCard; ++i) {
    if (CardModel* card = stack.child(i)->getComponent<CardModel>()) card->hideShowSpriteRenderer(true);
  }
}

void VovududStackCardController::eventShowCard() {
  const platform::GameObject& stack = gameObject();
  for (std::size_t i = 0; i < stack.childCount(); ++i) {
    if (CardModel* card = stack.child(i)->getComponent<CardModel>()) card->ToggleFace();
  }
}

}  // namespace razuzo
