#include "table/chips/chip_templates.h"

#include <string>

#include "content/art_catalogue.h"
#include "platform/easing_curve.h"
#include "platform/game_object.h"
#include "platform/sprite_view.h"
#include "platform/text_label.h"
#include "rules/const.h"
#include "table/chips/chip_controller.h"
#include "table/chips/roru_money_bet_view_controller.h"
#include "table/controller/table_layout.h"

namespace razuzo {

using content::Art;

namespace {
// World units per 1/60 s at full speed: a flight's second reaches the farthest seat from the top
// of a tall pile.
constexpr float kChipMoveSpeed = 0.42f;
}  // namespace

static_assert(static_cast<std::size_t>(content::artCount(Art::Chip)) == Const::listMoneyMusty.size(),
              "one chip picture for every amount a chip stands for");

const std::vector<platform::Sprite>& chipFaceSprites() {
  static const std::vector<platform::Sprite> faces = [] {
    std::vector<platform::Sprite> list;
    list.reserve(Const::listMoneyMusty.size());
    for (std::size_t i = 0; i < Const::listMoneyMusty.size(); ++i) {
      list.push_back(content::sprite(Art::Chip, static_cast<int>(i)));
    }
    return list;
  }();
  return faces;
}

platform::Template makeChipTemplate() {
  return {"chip", [](platform::GameObject& root) {
            auto& sprite = root.addComponent<platform::SpriteView>();
            sprite.sprite = chipFaceSprites().front();
            sprite.layer = LAYER_CHIPS;
            sprite.size = TableSizes::chip;
            auto& chip = root.addComponent<ChipController>();
            chip.spriteRender = &sprite;
            chip.listSprite = chipFaceSprites();
            chip.spriteAllIn = content::sprite(Art::ChipAllIn);
            chip.move_speed = kChipMoveSpeed;
            // Full speed as it leaves, a quarter of it as it lands.
            chip.scaleCurve = platform::EasingCurve({{0.0f, 1.0f}, {1.0f, 0.25f}});
          }};
}

platform::Template makeBetLabelTemplate() {
  return {"txMoneyView", [](platform::GameObject& root) {
            // The chips stand on the label's own place, the spot printed on the cloth; the
            // amount stands right of them in a box that no chip of the pile reaches, since
            // further columns grow to the left.
            platform::Engine& engine = root.engine();
            platform::GameObject& amount = engine.createObject("tx_money", &root);
            amount.setLocalPosition({TableSizes::betLabelTextOffset, 0.0f, 0.0f});
            auto& text = amount.addComponent<platform::TextLabel>();
            text.fontSize = TableSizes::betTextSize;
            text.size = TableSizes::betLabelBox;
            text.bold = true;
            text.colour = {1.0f, 0.92f, 0.55f, 1.0f};
            text.outlineWidth = 0.05f;
            auto& view = root.addComponent<RoruMoneyBetViewController>();
            view.txViewMoney = &text;
            view.posChipLeft = &engine.createObject("posChipLeft", &root);
            view.posChipRight = &engine.createObject("posChipRight", &root);
          }};
}

}  // namespace razuzo
