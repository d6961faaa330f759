#include "table/cards/card_templates.h"

#include <memory>

#include "content/art_catalogue.h"
#include "platform/animator.h"
#include "platform/drawable.h"
#include "platform/easing_curve.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/image_element.h"
#include "platform/settings_store.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "round/comfort_settings.h"
#include "rules/card.h"
#include "table/cards/card_flipper.h"
#include "table/cards/card_model.h"
#include "table/cards/roru_point_card_controller.h"
#include "table/cards/stack_card_clips.h"
#include "table/cards/vovudud_stack_card_controller.h"
#include "table/controller/table_layout.h"

namespace razuzo {

using content::Art;

namespace {
constexpr platform::Colour kColorNormal{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Colour kColorDark{0.5f, 0.5f, 0.5f, 1.0f};
// A flying card leaves the deck at the deck's card size.
constexpr platform::Vec3 kFlyingCardScale{TableSizes::deckScale, TableSizes::deckScale, 1.0f};
// The point label stands up and left of its hand (the hand's card place plus the label's
// offset): its pill ends this far left of the label's place, clear of the hand's cards.
constexpr float kPointPanelRight = -0.3f;
// Two values ("8/18") stand either side of the slash in a wider pill, each pushed against
// it in a box that ends short of it, so the three never run into each other.
constexpr float kPointValueSpacing = 0.2f;
constexpr float kPointValueBox = 1.05f;

CardModel& addCard(platform::GameObject& card, int sortingOrder, bool shown, std::span<const platform::Sprite> faces) {
  auto& sprite = card.addComponent<platform::SpriteView>();
  sprite.sprite = cardBackSprite();
  sprite.layer = LAYER_CARDS;
  sprite.size = TableSizes::card;
  sprite.sortingOrder = sortingOrder;
  sprite.setEnabled(shown);
  auto& model = card.addComponent<CardModel>();
  model.faces = faces;
  model.cardBack = cardBackSprite();
  model.colorNormal = kColorNormal;
  model.colorDark = kColorDark;
  auto& flipper = card.addComponent<CardFlipper>();
  // Full width, edge-on half-way, full width again.
  flipper.animationCurve = platform::EasingCurve({{0.0f, 1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}});
  return model;
}

platform::TextLabel& addPointText(platform::GameObject& parent, const char* name, float x,
                                  platform::TextAlign alignment = platform::TextAlign::MiddleCenter) {
  platform::GameObject& object = parent.engine().createObject(name, &parent);
  object.setLocalPosition({x, 0.0f, 0.0f});
  auto& label = object.addComponent<platform::TextLabel>();
  label.fontSize = TableSizes::pointTextSize;
  label.size = {TableSizes::pointPanel.x * 0.5f, TableSizes::pointPanel.y - 0.1f};
  label.alignment = alignment;
  label.bold = true;
  return label;
}

platform::Template makeMarker(const char* name, content::Art marker) {
  return {name, [marker](platform::GameObject& root) {
            auto& image = root.addComponent<platform::ImageElement>();
            image.sprite = content::sprite(marker);
            image.size = TableSizes::marker;
            image.pivot = content::artPivot(marker);
          }};
}
}  // namespace

const std::vector<platform::Sprite>& cardFaceSprites() {
  static const std::vector<platform::Sprite> faces = [] {
    std::vector<platform::Sprite> list;
    list.reserve(content::kCardFaces);
    for (int i = 0; i < content::kCardFaces; ++i) list.push_back(content::sprite(Art::CardFace, i));
    return list;
  }();
  return faces;
}

const std::vector<platform::Sprite>& cardFaceSprites(platform::SettingsStore& settings) {
  const bool fourColour = ComfortSettings::on(settings, ComfortSettings::KEY_FOUR_COLOUR);
  const bool largeIndex = ComfortSettings::on(settings, ComfortSettings::KEY_LARGE_INDEX);
  if (!fourColour && !largeIndex) return cardFaceSprites();
  // Each look's faces are named once; the painter reads the look from the name.
  static std::vector<platform::Sprite> looks[3];
  std::vector<platform::Sprite>& faces = looks[(fourColour ? 1 : 0) + (largeIndex ? 2 : 0) - 1];
  if (faces.empty()) {
    const std::string options = std::string(fourColour ? "4" : "") + (largeIndex ? "L" : "");
    for (const platform::Sprite& plain : cardFaceSprites()) faces.push_back({plain.name + "/" + options});
  }
  return faces;
}

platform::Sprite cardBackSprite() { return content::sprite(Art::CardBack, 0); }

platform::Template makeCardStackTemplate() {
  return {"cardStack", [](platform::GameObject& root) {
            auto& controller = root.addComponent<VovududStackCardController>();
            auto& animator = root.addComponent<platform::Animator>();
            animator.setClips(std::make_unique<StackCardClips>(&controller));
            animator.setInt(VovududStackCardController::STATE_PARAMETER, 0);
            controller.animator = &animator;
            // The look of the faces is read once for the whole hand.
            const std::span<const platform::Sprite> faces = cardFaceSprites(root.engine().settings());
            for (int i = 0; i < HAND_SLOTS; ++i) {
              platform::GameObject& card = root.engine().createObject("card" + std::to_string(i), &root);
              // Every card stands where the hand's row will keep it, so a drawn card lands on
              // its place and nothing slides after it.
              card.setLocalPosition(StackCardClips::slot(i));
              addCard(card, i, false, faces);
            }
          }};
}

platform::Template makeFlyingCardTemplate() {
  return {"card", [](platform::GameObject& root) {
            root.setLocalScale(kFlyingCardScale);
            addCard(root, 0, true, cardFaceSprites(root.engine().settings()));
            root.getComponent<platform::SpriteView>()->layer = LAYER_FLYING_CARDS;
          }};
}

platform::Template makePointLabelTemplate() {
  return {"point", [](platform::GameObject& root) {
            auto& label = root.addComponent<RoruPointCardController>();
            root.addComponent<platform::Canvas>().layer = LAYER_LABELS;
            platform::Engine& engine = root.engine();
            // Each layout has its own pill, its right edge where the label's place says.
            platform::GameObject& panel = engine.createObject("panel", &root);
            panel.setLocalPosition({kPointPanelRight, 0.0f, 0.0f});
            const auto pill = [](platform::GameObject& canvas, platform::Vec2 size) {
              canvas.setLocalPosition({-size.x * 0.5f, 0.0f, 0.0f});
              auto& image = canvas.addComponent<platform::ImageElement>();
              image.sprite = content::sprite(Art::PanelPoint);
              image.size = size;
            };
            label.canvas1Point = &engine.createObject("canvas1Point", &panel);
            pill(*label.canvas1Point, TableSizes::pointPanel);
            label.txViewPoint01_1Point = &addPointText(*label.canvas1Point, "txViewPoint01_1Point", 0.0f);
            label.txViewPoint01_1Point->size.x = TableSizes::pointPanel.x - 0.3f;
            label.canvas2Point = &engine.createObject("canvas2Point", &panel);
            pill(*label.canvas2Point, TableSizes::pointPanelWide);
            label.txViewPoint01_2Point =
                &addPointText(*label.canvas2Point, "txViewPoint01_2Point", -kPointValueSpacing - kPointValueBox * 0.5f,
                              platform::TextAlign::MiddleRight);
            label.txViewPoint01_2Point->size.x = kPointValueBox;
            auto& slash = addPointText(*label.canvas2Point, "slash", 0.0f);
            slash.text = "/";
            slash.size.x = 2.0f * kPointValueSpacing;
            label.txViewPoint02_2Point =
                &addPointText(*label.canvas2Point, "txViewPoint02_2Point", kPointValueSpacing + kPointValueBox * 0.5f,
                              platform::TextAlign::MiddleLeft);
            label.txViewPoint02_2Point->size.x = kPointValueBox;
            label.canvas2Point->setActive(false);
          }};
}

platform::Template makeBlackjackMarkerTemplate() { return makeMarker("blackjack", content::Art::MarkerBlackjack); }

platform::Template makeBustMarkerTemplate() { return makeMarker("bust", content::Art::MarkerBust); }

}  // namespace razuzo
