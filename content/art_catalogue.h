#pragma once
// Every picture of the game, by id: its sprite name, how many pictures of the kind there
// are, its size in world units at scale 1 (the painter draws at that height, the width
// following the picture's aspect), its pivot and whether it is one flat colour. The scenes,
// the layouts and the tests read sizes and names from here; the painters are in art.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/sprite.h"

namespace razuzo::content {

enum class Art : std::uint8_t {
  CardFace,  // 52: suit * 13 + rank, suits clubs, diamonds, hearts, spades; ranks 2..10, J, Q, K, A
  CardBack,  // one per felt
  Chip,      // one per amount of listMoneyMusty
  ChipAllIn,
  Avatar,
  Background,  // the felts
  Preview,     // a felt, small, on its choice button
  PreviewSelected,
  CountdownRing,
  MoneyPanel,
  TurnGlow,
  CardPlace,
  ChipSpot,
  MarkerBlackjack,
  MarkerBust,
  EffectWin,
  EffectLose,
  EffectDraw,
  EffectRays,
  PanelPoint,
  PanelDim,
  PanelPlain,  // opaque white, for a cover tinted to any colour
  PanelSetting,
  PopupNotice,
  LobbyCoin,
  LoaderSpinner,
  AdBanner,
  AdInterstitial,
  AdVideo,
  AdProgressBack,
  AdProgressFill,
  ButtonSetting,
  ButtonClose,
  ButtonSoundOn,
  ButtonSoundOff,
  ButtonBet,
  ButtonAllIn,
  ButtonHit,
  ButtonStand,
  ButtonDouble,
  ButtonInsurance,
  ButtonOk,
  ButtonWide,
};

// In world units; kept in double, as the painters draw in it.
struct ArtSize {
  double width;
  double height;
};

struct ArtEntry {
  Art id;
  std::string_view name;  // a kind of many pictures takes its index after the name
  int count;
  ArtSize size;
  platform::Vec2 pivot{0.5f, 0.5f};
  // One flat colour (a screen's dimmer): a few pixels stretched look the same as a whole
  // screen of them, and a full-screen texture would cost tens of megabytes.
  bool flat = false;
};

inline constexpr int kCardFaces = 52;
inline constexpr int kFeltKinds = 3;
inline constexpr int kChipKinds = 15;
inline constexpr int kAvatarKinds = 5;

// In the order of Art.
inline constexpr std::array kArtCatalogue{
    ArtEntry{Art::CardFace, "card/face/", kCardFaces, {2.0, 2.8}},
    ArtEntry{Art::CardBack, "card/back/", kFeltKinds, {2.0, 2.8}},
    ArtEntry{Art::Chip, "chip/", kChipKinds, {1.4, 1.4}},
    ArtEntry{Art::ChipAllIn, "chip/allin", 1, {1.4, 1.4}},
    ArtEntry{Art::Avatar, "avatar/", kAvatarKinds, {1.8, 1.8}},
    // As high as the screen and as wide as it is.
    ArtEntry{Art::Background, "background/", kFeltKinds, {0.0, 20.0}},
    ArtEntry{Art::Preview, "preview/", kFeltKinds, {2.6, 1.8}},
    ArtEntry{Art::PreviewSelected, "preview/selected", 1, {2.6, 1.8}},
    ArtEntry{Art::CountdownRing, "seat/countdown_ring", 1, {2.2, 2.2}},
    ArtEntry{Art::MoneyPanel, "seat/money_panel", 1, {2.8, 0.6}},
    ArtEntry{Art::TurnGlow, "seat/turn_glow", 1, {2.8, 2.8}},
    ArtEntry{Art::CardPlace, "felt/place", 1, {2.8, 3.6}},
    ArtEntry{Art::ChipSpot, "felt/chip_spot", 1, {1.6, 1.6}},
    // A marker's pivot lies below its bottom edge, so that at the marker's place it floats
    // just above the hand's top edge instead of on the cards' indices.
    ArtEntry{Art::MarkerBlackjack, "marker/blackjack", 1, {2.2, 0.8}, {0.5f, -0.6f}},
    ArtEntry{Art::MarkerBust, "marker/bust", 1, {2.2, 0.8}, {0.5f, -0.6f}},
    ArtEntry{Art::EffectWin, "effect/win", 1, {5.0, 2.0}},
    ArtEntry{Art::EffectLose, "effect/lose", 1, {5.0, 2.0}},
    ArtEntry{Art::EffectDraw, "effect/draw", 1, {5.0, 2.0}},
    ArtEntry{Art::EffectRays, "effect/rays", 1, {5.0, 5.0}},
    ArtEntry{Art::PanelPoint, "panel/point", 1, {1.8, 0.9}},
    ArtEntry{Art::PanelDim, "panel/dim", 1, {1.0, 1.0}, {0.5f, 0.5f}, true},
    ArtEntry{Art::PanelPlain, "panel/plain", 1, {1.0, 1.0}, {0.5f, 0.5f}, true},
    ArtEntry{Art::PanelSetting, "panel/setting", 1, {14.0, 9.0}},
    ArtEntry{Art::PopupNotice, "popup/notice", 1, {12.0, 7.0}},
    ArtEntry{Art::LobbyCoin, "lobby/coin", 1, {0.62, 0.62}},
    ArtEntry{Art::LoaderSpinner, "loader/spinner", 1, {1.2, 1.2}},
    ArtEntry{Art::AdBanner, "ad/banner", 1, {5.2, 0.8}},
    ArtEntry{Art::AdInterstitial, "ad/interstitial", 1, {16.0, 10.0}},
    ArtEntry{Art::AdVideo, "ad/video", 1, {16.0, 9.0}},
    ArtEntry{Art::AdProgressBack, "ad/progress_back", 1, {12.0, 0.4}},
    // Grows to the right from its left end.
    ArtEntry{Art::AdProgressFill, "ad/progress_fill", 1, {12.0, 0.4}, {0.0, 0.5}},
    ArtEntry{Art::ButtonSetting, "button/setting", 1, {1.2, 1.2}},
    ArtEntry{Art::ButtonClose, "button/close", 1, {1.0, 1.0}},
    ArtEntry{Art::ButtonSoundOn, "button/sound_on", 1, {1.6, 1.6}},
    ArtEntry{Art::ButtonSoundOff, "button/sound_off", 1, {1.6, 1.6}},
    ArtEntry{Art::ButtonBet, "button/bet", 1, {2.4, 1.1}},
    ArtEntry{Art::ButtonAllIn, "button/allin", 1, {2.4, 1.1}},
    ArtEntry{Art::ButtonHit, "button/hit", 1, {2.4, 1.1}},
    ArtEntry{Art::ButtonStand, "button/stand", 1, {2.4, 1.1}},
    ArtEntry{Art::ButtonDouble, "button/double", 1, {2.4, 1.1}},
    ArtEntry{Art::ButtonInsurance, "button/insurance", 1, {2.4, 1.1}},
    ArtEntry{Art::ButtonOk, "button/ok", 1, {2.4, 1.1}},
    ArtEntry{Art::ButtonWide, "button/wide", 1, {2.4, 1.1}},
};
inline constexpr std::size_t kArtKinds = kArtCatalogue.size();

consteval bool catalogueIsInOrder() {
  for (std::size_t i = 0; i < kArtCatalogue.size(); ++i) {
    if (static_cast<std::size_t>(kArtCatalogue[i].id) != i) return false;
  }
  return static_cast<std::size_t>(Art::ButtonWide) + 1 == kArtCatalogue.size();
}
static_assert(catalogueIsInOrder(), "every Art has its entry, in the enum's order");

constexpr const ArtEntry& artEntry(Art art) { return kArtCatalogue[static_cast<std::size_t>(art)]; }
constexpr platform::Vec2 artSize(Art art) {
  return {static_cast<float>(artEntry(art).size.width), static_cast<float>(artEntry(art).size.height)};
}
constexpr platform::Vec2 artPivot(Art art) { return artEntry(art).pivot; }
constexpr int artCount(Art art) { return artEntry(art).count; }

// The sprite of a picture; `index` picks one of a kind of many and is ignored otherwise.
platform::Sprite sprite(Art art, int index = 0);

// A picture the catalogue knows, as the backend asks for it by its sprite name.
struct ArtRef {
  Art art;
  int index = 0;
};
const ArtRef* findArt(std::string_view spriteName);

// Every sprite name of the catalogue, each index of a kind of many on its own.
const std::vector<std::string>& allSpriteNames();

}  // namespace razuzo::content
