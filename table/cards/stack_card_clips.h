#pragma once
// The card stack's animation clips: each value of "state" lays the hand's cards out in a
// row that grows to the right from a fixed first card (a fan that shows every covered
// card's index), over a short stretch of game time, then lets the stack show the cards'
// pictures. A card already on its place does not move, so a drawn card lands and stays.

#include <array>
#include <string>

#include "platform/animator.h"
#include "platform/geometry.h"
#include "rules/card.h"
#include "table/controller/table_layout.h"

namespace razuzo {

class VovududStackCardController;

class StackCardClips : public platform::AnimatorClips {
 public:
  // Local distance between two neighbouring cards of the row.
  static constexpr float CARD_SPACING = TableSizes::cardSpacing;
  static constexpr float LAYOUT_SECONDS = 0.25f;

  explicit StackCardClips(VovududStackCardController* stack, float layoutSeconds = LAYOUT_SECONDS,
                          float cardSpacing = CARD_SPACING)
      : stack_(stack), layoutSeconds_(layoutSeconds), cardSpacing_(cardSpacing) {}

  // How many cards a value of "state" lays out; 0 for a state that lays out nothing.
  static int cardsForState(int state);
  // Local position of card `index` of the row; the first two are centred on the stack.
  static platform::Vec3 slot(int index, float cardSpacing = CARD_SPACING);

  void onParameterChanged(platform::Animator& animator, const std::string& name) override;
  void advance(platform::Animator& animator, float gameDelta) override;
  // The layout's end: it lets the stack show the cards' pictures.
  double unseenUntil(const platform::Animator& animator) const override;

  bool laying() const { return laying_; }

 private:
  VovududStackCardController* stack_;
  float layoutSeconds_;
  float cardSpacing_;
  bool laying_ = false;
  int count_ = 0;
  float elapsed_ = 0.0f;
  double begun_ = 0.0;  // the animator's time the layout counts from
  std::array<platform::Vec3, HAND_SLOTS> from_{};
  // Cards still carried by a deal flight are left to it; they land on their slot themselves.
  std::array<bool, HAND_SLOTS> moves_{};
};

}  // namespace razuzo
