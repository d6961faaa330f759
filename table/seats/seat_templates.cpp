#include "table/seats/seat_templates.h"

#include <string>

#include "content/art_catalogue.h"
#include "platform/drawable.h"
#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/slider.h"
#include "platform/text_label.h"
#include "table/controller/table_layout.h"
#include "table/seats/player_controller.h"

namespace razuzo {

using content::Art;

namespace {

// Local layout of a seat around its place: the name above the avatar, the money below.
constexpr platform::Vec3 kMoneyPanelPlace{0.0f, -1.45f, 0.0f};
constexpr platform::Vec3 kNamePlace{0.0f, 1.4f, 0.0f};

platform::GameObject& child(platform::GameObject& parent, const char* name, platform::Vec3 at = {}) {
  platform::GameObject& made = parent.engine().createObject(name, &parent);
  made.setLocalPosition(at);
  return made;
}

platform::TextLabel& addText(platform::GameObject& object, platform::Vec2 box, float fontSize, bool bold) {
  auto& label = object.addComponent<platform::TextLabel>();
  label.size = box;
  label.fontSize = fontSize;
  label.bold = bold;
  label.outlineWidth = 0.04f;
  return label;
}

}  // namespace

void buildSeat(platform::GameObject& seat, int playerId) {
  seat.addComponent<platform::Canvas>().layer = LAYER_SEATS;
  platform::GameObject& info = child(seat, "info");
  platform::GameObject& moneyPanel = child(info, "panel_player_money", kMoneyPanelPlace);
  auto& moneyBack = moneyPanel.addComponent<platform::ImageElement>();
  moneyBack.sprite = content::sprite(Art::MoneyPanel);
  moneyBack.size = TableSizes::moneyPanel;
  auto& money = addText(child(moneyPanel, "tx_player_money"),
                        {TableSizes::moneyPanel.x - 0.2f, TableSizes::moneyPanel.y}, TableSizes::moneyTextSize, true);
  money.colour = {1.0f, 0.86f, 0.35f, 1.0f};
  auto& name = addText(child(info, "tx_playerName", kNamePlace), TableSizes::nameBox, TableSizes::nameTextSize, false);

  auto& avatar = child(seat, "img_avatar").addComponent<platform::ImageElement>();
  avatar.size = TableSizes::avatar;

  // The ring empties clockwise from the top as the betting time runs out.
  platform::GameObject& ring = child(seat, "sliderStroke");
  auto& ringImage = ring.addComponent<platform::ImageElement>();
  ringImage.sprite = content::sprite(Art::CountdownRing);
  ringImage.size = TableSizes::ring;
  ringImage.fillMethod = platform::FillMethod::Radial360;
  ringImage.fillOrigin = 90.0f;
  ringImage.fillClockwise = true;
  auto& slider = ring.addComponent<platform::Slider>();
  slider.minValue = 0.0f;
  slider.maxValue = 1.0f;
  slider.value = 0.0f;

  auto& view = seat.addComponent<PlayerController>();
  // A record's avatar picks from the seat's own list: a bot's record says 0 (its own
  // face) or, for a newcomer, 1 (the user's portrait of the same number, so no two
  // newcomers look alike).
  const auto portrait = [&view](int index) {
    view.listFaceAvatar.push_back(content::sprite(content::Art::Avatar, index));
  };
  if (playerId <= 0) {
    for (int index = 0; index < kUserPortraits; ++index) portrait(index);
  } else {
    portrait(kUserPortraits - 1 + playerId);
    portrait(playerId);
    for (int index = 1; index < kUserPortraits; ++index) {
      if (index != playerId) portrait(index);
    }
  }
  view.img_avatar = &avatar;
  view.tx_playerName = &name;
  // The record's money and the counts share one label.
  view.tx_money = &money;
  view.sliderStroke = &ring;
}

}  // namespace razuzo
