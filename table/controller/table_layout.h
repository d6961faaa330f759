#pragma once
// The table's layout and tuning numbers, in world units (y up, 20 units from the bottom of
// the screen to the top) unless a name says otherwise: one place for the scene builder,
// the templates and the tests. Each hand is a group (its seat, its cards, its chip spot)
// placed together, so that the groups move as one when the screen's aspect changes.

#include <array>

#include "content/art_catalogue.h"
#include "platform/geometry.h"

namespace razuzo {

// The draw layers, bottom to top. Within a layer sorting order, then tree order decide.
enum TableLayer : int {
  LAYER_FELT = 0,          // the cloth and what is printed on it
  LAYER_SEATS = 1,         // avatars, names, money, countdown rings
  LAYER_CARDS = 2,         // the deck and the hands
  LAYER_CHIPS = 3,         // chips at rest and in flight
  LAYER_FLYING_CARDS = 4,  // a card on its way from the deck
  LAYER_LABELS = 5,        // points, markers, bet labels, result effects
  LAYER_PANELS = 6,        // the button panels and the settings button
  LAYER_POPUPS = 7,        // the settings panel and the notice popup
};

struct TableSizes {
  // Sprites at scale 1, as the art is painted.
  static constexpr platform::Vec2 card = content::artSize(content::Art::CardFace);
  // A chip is drawn larger than it is painted: it lands at half this (1 unit, 36 px at
  // 1280x720), and its amount reads at a glance.
  static constexpr platform::Vec2 chip{2.0f, 2.0f};
  static constexpr platform::Vec2 avatar = content::artSize(content::Art::Avatar);
  static constexpr platform::Vec2 ring = content::artSize(content::Art::CountdownRing);
  static constexpr platform::Vec2 moneyPanel = content::artSize(content::Art::MoneyPanel);
  static constexpr platform::Vec2 nameBox{2.8f, 0.5f};
  static constexpr platform::Vec2 marker = content::artSize(content::Art::MarkerBlackjack);
  static constexpr platform::Vec2 pointPanel = content::artSize(content::Art::PanelPoint);
  // Two values ("8/18") need a wider pill than one.
  static constexpr platform::Vec2 pointPanelWide{2.9f, pointPanel.y};
  static constexpr platform::Vec2 effect = content::artSize(content::Art::EffectWin);
  static constexpr platform::Vec2 effectRays = content::artSize(content::Art::EffectRays);
  static constexpr platform::Vec2 chipSpot = content::artSize(content::Art::ChipSpot);
  // The small spot an insurance stands on, below its bet's.
  static constexpr platform::Vec2 insuranceSpot = content::artSize(content::Art::InsuranceSpot);
  static constexpr platform::Vec2 dealerPlaque = content::artSize(content::Art::DealerPlace);
  static constexpr platform::Vec2 keyCap = content::artSize(content::Art::KeyCap);
  static constexpr platform::Vec2 button = content::artSize(content::Art::ButtonBet);
  static constexpr platform::Vec2 settingsButton = content::artSize(content::Art::ButtonSetting);
  static constexpr platform::Vec2 closeButton = content::artSize(content::Art::ButtonClose);
  static constexpr platform::Vec2 soundButton = content::artSize(content::Art::ButtonSoundOn);
  static constexpr platform::Vec2 preview = content::artSize(content::Art::Preview);
  static constexpr platform::Vec2 settingsPanel = content::artSize(content::Art::PanelSetting);
  static constexpr platform::Vec2 popup = content::artSize(content::Art::PopupNotice);
  static constexpr platform::Vec2 betLabelBox{1.3f, 0.56f};

  // Local distance between two neighbouring cards of a hand: a fan that shows each
  // covered card's index corner. The row grows to the right from a fixed first card.
  static constexpr float cardSpacing = 0.6f;
  // The deck and a card leaving it have the bots' card size.
  static constexpr float deckScale = 0.7f;
  // A bet's chips stand on the label's own place, the chip spot printed on the cloth; its
  // amount stands to the right of them, clear of a chip (radius 0.5) and of the columns a
  // tall pile adds, which grow to the left.
  static constexpr float betLabelTextOffset = 1.3f;
  // A pile's chips stand this far apart: the edge of each shows under the next, and a
  // column of 11 stays under the cloth's printing.
  static constexpr float chipPileStep = 0.08f;
  // An insurance stands on its own spot, this far below the bet's.
  static constexpr float insuranceDrop = 1.35f;

  // Line heights of text.
  static constexpr float betTextSize = 0.48f;
  static constexpr float pointTextSize = 0.7f;
  static constexpr float nameTextSize = 0.46f;
  static constexpr float moneyTextSize = 0.48f;
  static constexpr float buttonTextSize = 0.52f;
  // Key hints read at 800x600 too (13 px lines).
  static constexpr float buttonHintSize = 0.44f;
  static constexpr float captionSmallSize = 0.4f;
};

// Where everything of the table stands for one aspect (width / height of the view).
struct TableLayout {
  static constexpr int kHands = 6;  // player ids 0 to 5; 5 is the dealer
  static constexpr int kSeats = 5;

  float halfWidth = 0.0f;
  std::array<platform::Vec3, kSeats> seatPlaces{};
  std::array<platform::Vec3, kHands> cardPlaces{};
  std::array<platform::Vec3, kHands> chipPlaces{};
  platform::Vec3 deck{};
  platform::Vec3 dealerPlaque{};
  platform::Vec3 quickBetPanel{};
  platform::Vec3 actionPanel{};
  platform::Vec3 settingsButton{};
  platform::Vec3 settingsPanel{};
  platform::Vec3 popup{};
  platform::Vec2 background{};

  static TableLayout forAspect(float aspect);
};

// The mark a bot's seat is placed from. The seats' manager multiplies a mark's x by the
// screen's width over its height (pixels, not clamped), so the mark holds the place's x
// divided by it and the seat lands on its place at any screen size.
platform::Vec3 seatMark(platform::Vec3 seatPlace, int screenWidth, int screenHeight);

}  // namespace razuzo
