#include "table/cards/stack_card_clips.h"

#include <algorithm>
#include <limits>

#include "platform/engine.h"

#include "platform/game_object.h"
#include "table/cards/card_model.h"
#include "table/cards/vovudud_stack_card_controller.h"

namespace razuzo {

int StackCardClips::cardsForState(int state) {
  switch (state) {
    case VovududStackCardController::STATE_SHOW_CARD:
    case 5:
    case 6: return 2;
    case VovududStackCardController::STATE_SHOW_CARD_3: return 3;
    case VovududStackCardController::STATE_SHOW_CARD_4: return 4;
    case VovududStackCardController::STATE_SHOW_CARD_5: return 5;
    default: return state >= 7 && state <= 12 ? state - 1 : 0;
  }
}

platform::Vec3 StackCardClips::slot(int index, float cardSpacing) {
  return {(static_cast<float>(index) - 0.5f) * cardSpacing, 0.0f, 0.0f};
}

void StackCardClips::onParameterChanged(platform::Animator& animator, const std::string& name) {
  if (name != VovududStackCardController::STATE_PARAMETER) return;
  const int count = cardsForState(animator.getInt(name));
  if (count == 0) return;
  const platform::GameObject& stack = animator.gameObject();
  count_ = std::min<int>(count, static_cast<int>(std::min<std::size_t>(stack.childCount(), HAND_SLOTS)));
  for (int i = 0; i < count_; ++i) {
    const platform::GameObject& card = *stack.child(static_cast<std::size_t>(i));
    const CardModel* model = card.getComponent<CardModel>();
    moves_[static_cast<std::size_t>(i)] = !model || model->isMoveDone;
    from_[static_cast<std::size_t>(i)] = card.localPosition();
  }
  // A new state during a layout starts the new layout from where the cards are now. It counts
  // from the start of the frame that takes the change, set from the clock alone, so that it
  // shows the same whichever frames ran before.
  elapsed_ = 0.0f;
  begun_ = animator.time() - static_cast<double>(animator.engine().clock().deltaTime());
  laying_ = true;
  animator.setBusy(true);
}

double StackCardClips::unseenUntil(const platform::Animator& /*animator*/) const {
  if (!laying_) return std::numeric_limits<double>::infinity();
  // A little early: the float share of the time may round up to the end.
  return begun_ + static_cast<double>(layoutSeconds_) - 1e-6;
}

void StackCardClips::advance(platform::Animator& animator, float /*gameDelta*/) {
  if (!laying_) return;
  elapsed_ = static_cast<float>(animator.time() - begun_);
  const float u = layoutSeconds_ > 0.0f ? std::min(elapsed_ / layoutSeconds_, 1.0f) : 1.0f;
  const float eased = u * u * (3.0f - 2.0f * u);
  const platform::GameObject& stack = animator.gameObject();
  const int count = std::min<int>(count_, static_cast<int>(stack.childCount()));
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<std::size_t>(i);
    if (!moves_[index]) continue;
    const platform::Vec3 to = slot(i, cardSpacing_);
    const platform::Vec3 from = from_[index];
    stack.child(index)->setLocalPosition(from + (to - from) * eased);
  }
  if (u < 1.0f) return;
  laying_ = false;
  animator.setBusy(false);
  if (stack_) stack_->eventShowCard();
}

}  // namespace razuzo
