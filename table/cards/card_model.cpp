#include "table/cards/card_model.h"

#include "table/controller/shell_views.h"

namespace razuzo {

void CardModel::awake() {
  spriteView = getComponent<platform::SpriteView>();
  // Made mid-round, a card is drawn in the frame it is made, before it starts: it shows the
  // chosen back from the first.
  takeTableBack();
}

void CardModel::start() { takeTableBack(); }

void CardModel::takeTableBack() {
  // The table's background chooses the back of every card, also of cards made mid-round.
  CardBackSource* source = CardBackSource::Instance.get();
  if (!source) return;
  useCardBack(source->getSpriteCardBack());
}

void CardModel::useCardBack(const platform::Sprite& back) {
  if (!back) return;
  if (spriteView && spriteView->sprite == cardBack) spriteView->sprite = back;
  cardBack = back;
}

void CardModel::ToggleFace() { ToggleFace(isFaceUp); }

void CardModel::ToggleFace(bool isShowFace) {
  if (!spriteView) return;
  // A card without a rank (face index -1) has no face: it shows its back.
  const bool hasFace = cardIndex >= 0 && static_cast<std::size_t>(cardIndex) < faces.size();
  spriteView->sprite = isShowFace && hasFace ? faces[static_cast<std::size_t>(cardIndex)] : cardBack;
}

void CardModel::setSortingOrder(int sortOrder) {
  if (spriteView) spriteView->sortingOrder = sortOrder;
}

void CardModel::hideShowSpriteRenderer(bool isEnable) {
  if (spriteView) spriteView->setEnabled(isEnable);
}

void CardModel::changeColorCard(bool isDark) {
  if (spriteView) spriteView->colour = isDark ? colorDark : colorNormal;
}

}  // namespace razuzo
