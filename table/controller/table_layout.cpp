#include "table/controller/table_layout.h"

#include <algorithm>

#include "platform/camera.h"

namespace razuzo {

namespace {

using platform::Vec3;

// A bot's seat, cards and chip spot around its card place. Hands grow to the right, so a
// seat on the right stands right of its cards with room for five of them, and one on the
// left stands left of them; chip spots lie toward the middle of the table. A bet's amount
// stands right of its chips: on the right it stays below the hand's point label.
constexpr Vec3 kRightSeat{3.75f, 0.0f, 0.0f};
constexpr Vec3 kRightChips{-3.4f, -0.4f, 0.0f};
constexpr Vec3 kLeftSeat{-3.75f, 0.0f, 0.0f};
constexpr Vec3 kLeftChips{4.4f, 0.4f, 0.0f};
// Card places of the bots stand this far inside the screen's edge: a seat's name and money
// keep 0.25 of cloth between them and the edge.
constexpr float kRightInset = 5.4f;
constexpr float kLeftInset = 5.4f;
// Past 16:9 the seats stay where 16:9 puts them, with more cloth at the sides.
constexpr float kWidestTable = 20.0f * 16.0f / 9.0f * 0.5f;
constexpr float kLowerBotY = -3.0f;
constexpr float kUpperBotY = 2.8f;

}  // namespace

TableLayout TableLayout::forAspect(float aspect) {
  const float clamped = std::clamp(aspect, platform::Camera::kMinAspect, platform::Camera::kMaxAspect);
  TableLayout layout;
  layout.halfWidth = platform::Camera::kWorldHeight * clamped * 0.5f;
  const float table = std::min(layout.halfWidth, kWidestTable);

  // The user at the bottom, the dealer at the top, both in the middle.
  layout.cardPlaces[0] = {0.0f, -5.3f, 0.0f};
  layout.seatPlaces[0] = {-4.6f, -7.6f, 0.0f};
  layout.chipPlaces[0] = {0.0f, -1.5f, 0.0f};
  layout.cardPlaces[5] = {0.0f, 6.4f, 0.0f};
  layout.chipPlaces[5] = {0.0f, 3.3f, 0.0f};

  // Bots 1 (lower) and 2 (upper) on the right, 3 (upper) and 4 (lower) on the left.
  const float right = table - kRightInset;
  const float left = -table + kLeftInset;
  const std::array<Vec3, 4> bots{
      {{right, kLowerBotY, 0}, {right, kUpperBotY, 0}, {left, kUpperBotY, 0}, {left, kLowerBotY, 0}}};
  for (int id = 1; id <= 4; ++id) {
    const Vec3 cards = bots[static_cast<std::size_t>(id - 1)];
    const bool onRight = id <= 2;
    layout.cardPlaces[id] = cards;
    layout.seatPlaces[id] = cards + (onRight ? kRightSeat : kLeftSeat);
    layout.chipPlaces[id] = cards + (onRight ? kRightChips : kLeftChips);
  }

  // Every card flight starts at the deck, a fixed place of the table.
  layout.deck = {4.41f, 8.87f, 0.0f};
  // The dealer's chip tray along the top edge, above the dealer's hand.
  layout.dealerPlaque = {0.0f, 9.2f, 0.0f};
  // The button panels at the bottom right: four buttons 2.6 apart, 0.4 inside the edge.
  layout.quickBetPanel = {layout.halfWidth - 5.5f, -8.75f, 0.0f};
  layout.actionPanel = layout.quickBetPanel;
  layout.settingsButton = {layout.halfWidth - 0.9f, 9.1f, 0.0f};
  layout.settingsPanel = {0.0f, 0.0f, 0.0f};
  layout.popup = {0.0f, 0.0f, 0.0f};
  layout.background = {layout.halfWidth * 2.0f, platform::Camera::kWorldHeight};
  return layout;
}

platform::Vec3 seatMark(platform::Vec3 seatPlace, int screenWidth, int screenHeight) {
  const float aspect = static_cast<float>(std::max(screenWidth, 1)) / static_cast<float>(std::max(screenHeight, 1));
  return {seatPlace.x / aspect, seatPlace.y, 0.0f};
}

}  // namespace razuzo
