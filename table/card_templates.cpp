/*
 * Builds the table's card objects from templates, each a name paired with a function that fits out
 * the root object it is given. The hand and the flying card both go through addCard, so they share
 * faces, back, tints and flip curve, and differ in place, scale and visibility. Pointers to the
 * children and components made here are handed to the controllers on the root, which thus depend
 * on those objects staying alive.
 */
#include "table/card_templates.h"

#include <memory>

#include "platform/animator.h"
#include "platform/easing_curve.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "rules/card.h"
#include "table/card_flipper.h"
#include "table/card_model.h"
#include "table/roru_point_card_controller.h"
#include "table/stack_card_clips.h"
#include "table/vovudud_stack_card_controller.h"

namespace razuzo {

namespace {
constexpr platform::Colour kColorNormal{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Colour kColorDark{0.5f, 0.5f, 0.5f, 1.0f};
// A flying card leaves the deck at the bots' card size.
constexpr platform::Vec3 kFlyingCardScale{0.7f, 0.7f, 1.0f};
constexpr float kPointSpacing = 0.3f;
constexpr float kPointTextSize = 0.4f;

// The sprite view goes on first, then the model, then the flipper, because the later components
// look up the earlier ones in awake. The picture and the model's cardBack start equal: a change of
// back replaces the picture only while the two match.
CardModel& addCard(platform::GameObject& card, int sortingOrder, bool shown) {
  auto& sprite = card.addComponent<platform::SpriteView>();
  sprite.sprite = cardBackSprite();
  sprite.sortingOrder = sortingOrder;
  sprite.setEnabled(shown);
  auto& model = card.addComponent<CardModel>();
  model.faces = cardFaceSprites();
  model.cardBack = cardBackSprite();
  model.colorNormal = kColorNormal;
  model.colorDark = kColorDark;
  // The flipper changes the picture when progress reaches 0.5, so the curve's zero width must stay
  // at that point to hide the change.
  auto& flipper = card.addComponent<CardFlipper>();
  // Full width, edge-on half-way, full width again.
  flipper.animationCurve = platform::EasingCurve({{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}});
  return model;
}

platform::TextLabel& addPointText(platform::GameObject& parent, const char* name, float x) {
  platform::GameObject& object = parent.engine().createObject(name, &parent);
  object.setLocalPosition({x, 0.0f, 0.0f});
  auto& label = object.addComponent<platform::TextLabel>();
  label.fontSize = kPointTextSize;
  return label;
}

// The lambda keeps the sprite pointer, not its text, so callers must pass a string that outlives
// the template, such as a literal.
platform::Template makeMarker(const char* name, const char* sprite) {
  return {name, [sprite](platform::GameObject& root) {
            root.addComponent<platform::ImageElement>().sprite = platform::Sprite{sprite};
          }};
}
}  // namespace

// Built on the first call and kept until the program ends, so cards can refer to the list without
// copying it.
const std::vector<platform::Sprite>& cardFaceSprites() {
  static const std::vector<platform::Sprite> faces = [] {
    std::vector<platform::Sprite> list;
    list.reserve(52);
    // Position must equal face index, since a card picks its picture by cardIndex: index 51 gives
    // "card/face/51".
    for (int i = 0; i < 52; ++i) list.push_back({"card/face/" + std::to_string(i)});
    return list;
  }();
  return faces;
}

platform::Sprite cardBackSprite() { return {"card/back/0"}; }

platform::Template makeCardStackTemplate() {
  return {"cardStack", [](platform::GameObject& root) {
            auto& controller = root.addComponent<VovududStackCardController>();
            auto& animator = root.addComponent<platform::Animator>();
            animator.setClips(std::make_unique<StackCardClips>(&controller));
            animator.setInt(VovududStackCardController::STATE_PARAMETER, 0);
            controller.animator = &animator;
            for (int i = 0; i < HAND_SLOTS; ++i) {
              platform::GameObject& card = root.engine().createObject("card" + std::to_string(i), &root);
              // The two dealt cards stand where the two-card layout puts them; every later
              // card continues the row, so a drawn card lands at its right end.
              card.setLocalPosition(StackCardClips::slot(i, 2));
              // Hidden until dealt; the slot number doubles as sorting order, so card 2 is drawn
              // over card 1 where they overlap.
              addCard(card, i, false);
            }
          }};
}

platform::Template makeFlyingCardTemplate() {
  return {"card", [](platform::GameObject& root) {
            root.setLocalScale(kFlyingCardScale);
            addCard(root, 0, true);
          }};
}

platform::Template makePointLabelTemplate() {
  return {"point", [](platform::GameObject& root) {
            auto& label = root.addComponent<RoruPointCardController>();
            platform::Engine& engine = root.engine();
            label.canvas1Point = &engine.createObject("canvas1Point", &root);
            label.txViewPoint01_1Point = &addPointText(*label.canvas1Point, "txViewPoint01_1Point", 0.0f);
            label.canvas2Point = &engine.createObject("canvas2Point", &root);
            // The two values sit at -0.3 and 0.3, which is 0.6 apart and centred on the label.
            label.txViewPoint01_2Point = &addPointText(*label.canvas2Point, "txViewPoint01_2Point", -kPointSpacing);
            label.txViewPoint02_2Point = &addPointText(*label.canvas2Point, "txViewPoint02_2Point", kPointSpacing);
            // Both layouts share the same place, so only the one-value layout starts active.
            label.canvas2Point->setActive(false);
          }};
}

platform::Template makeBlackjackMarkerTemplate() { return makeMarker("blackjack", "marker/blackjack"); }

platform::Template makeBustMarkerTemplate() { return makeMarker("bust", "marker/bust"); }

}  // namespace razuzo
