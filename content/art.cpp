#include "content/art.h"

#include <functional>
#include <string_view>

#include "content/art_ads.h"
#include "platform/paint/art_canvas.h"
#include "content/art_cards.h"
#include "content/art_chips.h"
#include "content/art_seat.h"
#include "content/art_table.h"
#include "content/art_ui.h"

namespace platform::sdl {

namespace {

using Painter = std::function<void(const ArtCanvas&)>;

// The picture a name asks for and the height, in world units, it is drawn at.
struct Plan {
  double unitsHigh = 0.0;
  Painter paint;
};

// "7" within [0, count); no signs, no leading zeros, nothing after.
std::optional<int> parseIndex(std::string_view text, int count) {
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value >= count) return std::nullopt;
  return value;
}

bool startsWith(std::string_view text, std::string_view prefix, std::string_view& rest) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  rest = text.substr(prefix.size());
  return true;
}

std::optional<Plan> indexed(std::string_view name) {
  std::string_view rest;
  if (startsWith(name, "card/face/", rest)) {
    if (auto n = parseIndex(rest, 52)) return Plan{kCardHeight, [n](const ArtCanvas& c) { drawCardFace(c, *n); }};
  } else if (startsWith(name, "card/back/", rest)) {
    if (auto n = parseIndex(rest, kFeltKinds)) return Plan{kCardHeight, [n](const ArtCanvas& c) { drawCardBack(c, *n); }};
  } else if (startsWith(name, "chip/", rest)) {
    if (rest == "allin") return Plan{1.4, [](const ArtCanvas& c) { drawAllInChip(c); }};
    if (auto n = parseIndex(rest, kChipKinds)) return Plan{1.4, [n](const ArtCanvas& c) { drawChip(c, *n); }};
  } else if (startsWith(name, "avatar/", rest)) {
    if (auto n = parseIndex(rest, kAvatarKinds)) return Plan{1.8, [n](const ArtCanvas& c) { drawAvatar(c, *n); }};
  } else if (startsWith(name, "background/", rest)) {
    if (auto n = parseIndex(rest, kFeltKinds)) return Plan{20.0, [n](const ArtCanvas& c) { drawFelt(c, *n); }};
  } else if (startsWith(name, "cloth/", rest)) {
    if (auto n = parseIndex(rest, kFeltKinds)) return Plan{20.0, [n](const ArtCanvas& c) { drawFelt(c, *n, false); }};
  } else if (startsWith(name, "felt/edge/", rest)) {
    if (auto n = parseIndex(rest, kFeltKinds)) return Plan{1.0, [n](const ArtCanvas& c) { drawFeltEdge(c, *n); }};
  } else if (startsWith(name, "preview/", rest)) {
    if (rest == "selected") return Plan{1.8, [](const ArtCanvas& c) { drawPreviewSelected(c); }};
    if (auto n = parseIndex(rest, kFeltKinds)) return Plan{1.8, [n](const ArtCanvas& c) { drawFeltPreview(c, *n); }};
  }
  return std::nullopt;
}

std::optional<Plan> named(std::string_view name) {
  if (name == "seat/countdown_ring") return Plan{2.2, drawCountdownRing};
  if (name == "seat/money_panel") return Plan{0.6, drawMoneyPanel};
  if (name == "felt/chip_spot") return Plan{1.6, drawChipSpot};
  if (name == "felt/insurance_spot") return Plan{1.3, drawInsuranceSpot};
  if (name == "felt/dealer") return Plan{1.5, drawDealerPlace};
  if (name == "panel/keycap") return Plan{0.5, drawKeyCap};
  if (name == "marker/blackjack") return Plan{0.8, [](const ArtCanvas& c) { drawMarker(c, true); }};
  if (name == "marker/bust") return Plan{0.8, [](const ArtCanvas& c) { drawMarker(c, false); }};
  if (name == "effect/win") return Plan{2.0, [](const ArtCanvas& c) { drawOutcome(c, Outcome::Win); }};
  if (name == "effect/lose") return Plan{2.0, [](const ArtCanvas& c) { drawOutcome(c, Outcome::Lose); }};
  if (name == "effect/draw") return Plan{2.0, [](const ArtCanvas& c) { drawOutcome(c, Outcome::Draw); }};
  if (name == "effect/rays") return Plan{5.0, drawRays};
  if (name == "panel/point") return Plan{0.9, [](const ArtCanvas& c) { drawPill(c, 0.78); }};
  if (name == "panel/dim") return Plan{1.0, drawDim};
  if (name == "panel/plain") return Plan{1.0, drawPlain};
  if (name == "panel/setting") return Plan{9.0, [](const ArtCanvas& c) { drawFramedPanel(c, 1.3); }};
  if (name == "popup/notice") return Plan{7.0, [](const ArtCanvas& c) { drawFramedPanel(c, 1.1); }};
  if (name == "lobby/coin") return Plan{0.62, drawCoin};
  if (name == "loader/spinner") return Plan{1.2, drawSpinner};
  if (name == "ad/banner") return Plan{0.8, drawAdBanner};
  if (name == "ad/interstitial") return Plan{10.0, drawAdInterstitial};
  if (name == "ad/video") return Plan{9.0, drawAdVideo};
  if (name == "ad/progress_back") return Plan{0.4, drawProgressBack};
  if (name == "ad/progress_fill") return Plan{0.4, drawProgressFill};
  return std::nullopt;
}

std::optional<Plan> button(std::string_view name) {
  std::string_view kind;
  if (!startsWith(name, "button/", kind)) return std::nullopt;
  if (kind == "setting") return Plan{1.2, [kind](const ArtCanvas& c) { drawRoundButton(c, kind); }};
  if (kind == "close") return Plan{1.0, [kind](const ArtCanvas& c) { drawRoundButton(c, kind); }};
  if (kind == "sound_on" || kind == "sound_off") {
    return Plan{1.6, [kind](const ArtCanvas& c) { drawRoundButton(c, kind); }};
  }
  for (std::string_view wide : {"bet", "allin", "hit", "stand", "double", "insurance", "ok", "wide"}) {
    if (kind == wide) return Plan{1.1, [kind](const ArtCanvas& c) { drawWideButton(c, kind); }};
  }
  return std::nullopt;
}

}  // namespace

bool isFlatArt(std::string_view name) { return name == "panel/dim" || name == "panel/plain"; }

namespace {

std::optional<Plan> planFor(std::string_view name) {
  // Hover, pressed and disabled looks are left to the caller, which derives them from the base.
  if (name.find(':') != std::string_view::npos) return std::nullopt;
  if (auto plan = indexed(name)) return plan;
  if (auto plan = named(name)) return plan;
  return button(name);
}

}  // namespace

std::optional<ArtImage> drawArt(std::string_view name, int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const std::optional<Plan> plan = planFor(name);
  if (!plan) return std::nullopt;
  ArtCanvas canvas(width, height, plan->unitsHigh);
  plan->paint(canvas);
  return canvas.release();
}

}  // namespace platform::sdl
