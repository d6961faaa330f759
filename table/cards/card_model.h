#pragma once
// One card sprite on the table: shows the card's face or its back, and keeps what the card
// is, whether it is turned up and whether a flight still carries it.

#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/sprite.h"
#include "platform/sprite_view.h"

namespace razuzo {

class CardModel : public platform::Component {
 public:
  // By face index 0 to 51: one of the lists every card shares (cardFaceSprites), which
  // live as long as the program.
  std::span<const platform::Sprite> faces;
  platform::Sprite cardBack;
  int cardIndex = -1;
  bool isFaceUp = false;
  // A card no flight carries counts as arrived; a flight clears it while it runs.
  bool isMoveDone = true;
  platform::Colour colorNormal;
  platform::Colour colorDark{0.5f, 0.5f, 0.5f, 1.0f};

  // The table's back changed: a card showing its back shows the new one at once.
  void useCardBack(const platform::Sprite& back);
  void ToggleFace();
  void ToggleFace(bool isShowFace);
  void setSortingOrder(int sortOrder);
  void hideShowSpriteRenderer(bool isEnable);
  void changeColorCard(bool isDark);
  platform::SpriteView* getSpriteRenderer() const { return spriteView; }

 protected:
  void awake() override;
  void start() override;

 private:
  // The back the table's background chooses, when there is a background.
  void takeTableBack();
  platform::SpriteView* spriteView = nullptr;
};

}  // namespace razuzo
