/*
 * Builds a seat's objects in code and wires them to a PlayerController, which is added last.
 * buildSeat makes each object under its parent through child, then hands the view pointers to the
 * avatar, name, money label and ring.
 */
#include "table/seat_templates.h"

#include <string>

#include "platform/engine.h"
#include "platform/image_element.h"
#include "platform/slider.h"
#include "platform/text_label.h"
#include "table/player_controller.h"

namespace razuzo {

namespace {

// Local layout of a seat, in world units around the seat's place.
constexpr int kAvatarPictures = 5;
constexpr platform::Vec3 kMoneyPanelPlace{0.0f, -1.5f, 0.0f};
constexpr platform::Vec3 kNamePlace{0.0f, 1.5f, 0.0f};
constexpr platform::Vec2 kAvatarSize{2.2f, 2.2f};
constexpr platform::Vec2 kRingSize{2.6f, 2.6f};
constexpr platform::Vec2 kMoneyPanelSize{3.0f, 0.8f};

platform::GameObject& child(platform::GameObject& parent, const char* name, platform::Vec3 at = {}) {
  platform::GameObject& made = parent.engine().createObject(name, &parent);
  made.setLocalPosition(at);
  return made;
}

}  // namespace

void buildSeat(platform::GameObject& seat) {
  // info has to be the first child: PlayerController::moneyLabel looks only in child 0, by the
  // path panel_player_money/tx_player_money, and finds no label if the order or the names change.
  platform::GameObject& info = child(seat, "info");
  platform::GameObject& moneyPanel = child(info, "panel_player_money", kMoneyPanelPlace);
  auto& moneyBack = moneyPanel.addComponent<platform::ImageElement>();
  moneyBack.sprite = {"seat/money_panel"};
  moneyBack.size = kMoneyPanelSize;
  auto& money = child(moneyPanel, "tx_player_money").addComponent<platform::TextLabel>();
  auto& name = child(info, "tx_playerName", kNamePlace).addComponent<platform::TextLabel>();

  auto& avatar = child(seat, "img_avatar").addComponent<platform::ImageElement>();
  avatar.size = kAvatarSize;

  platform::GameObject& ring = child(seat, "sliderStroke");
  auto& ringImage = ring.addComponent<platform::ImageElement>();
  ringImage.sprite = {"seat/countdown_ring"};
  ringImage.size = kRingSize;
  auto& slider = ring.addComponent<platform::Slider>();
  // The range 0 to 1 is only a start: loadCountDown sets maxValue and value to the betting time,
  // and until then 0 keeps the ring empty.
  slider.minValue = 0.0f;
  slider.maxValue = 1.0f;
  slider.value = 0.0f;

  auto& view = seat.addComponent<PlayerController>();
  for (int index = 0; index < kAvatarPictures; ++index) {
    // The position in the list is the record's avatar number: 3 picks avatar/3, and onViewInfo
    // turns a number outside 0 to 4 into 0.
    view.listFaceAvatar.push_back({"avatar/" + std::to_string(index)});
  }
  view.img_avatar = &avatar;
  view.tx_playerName = &name;
  // The record's money and the counts share one label.
  view.tx_money = &money;
  view.sliderStroke = &ring;
}

}  // namespace razuzo
