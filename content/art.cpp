/*
 * Turns a sprite name or a catalogue reference into a painted picture. A catalogue lookup leads
 * from the name to an `ArtRef`, whose kind picks a painter from a table and whose index tells that
 * painter which variant to draw on a fresh canvas. Chart names and card faces with look letters
 * carry their own parameters, so they are parsed ahead of that lookup. The name tables are built
 * once, on first use, and then only read; the pictures themselves are not kept here, so each
 * request paints again.
 */
#include "content/art.h"

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

#include "content/art_ads.h"
#include "content/art_cards.h"
#include "content/art_chart.h"
#include "content/art_chips.h"
#include "content/art_seat.h"
#include "content/art_table.h"
#include "content/art_ui.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

using platform::paint::ArtCanvas;
using platform::paint::ArtImage;

namespace {

using Painter = void (*)(const ArtCanvas&, int index);

// The kind of a button is its name after "button/".
std::string_view buttonKind(Art art) { return artEntry(art).name.substr(std::string_view("button/").size()); }

// In the order of Art.
constexpr std::array<Painter, kArtKinds> kPainters{
    [](const ArtCanvas& c, int i) { drawCardFace(c, i); },
    [](const ArtCanvas& c, int i) { drawCardBack(c, i); },
    [](const ArtCanvas& c, int i) { drawChip(c, i); },
    [](const ArtCanvas& c, int) { drawAllInChip(c); },
    [](const ArtCanvas& c, int i) { drawAvatar(c, i); },
    [](const ArtCanvas& c, int i) { drawFelt(c, i); },
    [](const ArtCanvas& c, int i) { drawFelt(c, i, false); },
    [](const ArtCanvas& c, int i) { drawFeltEdge(c, i); },
    [](const ArtCanvas& c, int i) { drawFeltPreview(c, i); },
    [](const ArtCanvas& c, int) { drawPreviewSelected(c); },
    [](const ArtCanvas& c, int) { drawCountdownRing(c); },
    [](const ArtCanvas& c, int) { drawMoneyPanel(c); },
    [](const ArtCanvas& c, int) { drawTurnGlow(c); },
    [](const ArtCanvas& c, int) { drawChipSpot(c); },
    [](const ArtCanvas& c, int) { drawInsuranceSpot(c); },
    [](const ArtCanvas& c, int) { drawDealerPlace(c); },
    [](const ArtCanvas& c, int) { drawMarker(c, true); },
    [](const ArtCanvas& c, int) { drawMarker(c, false); },
    [](const ArtCanvas& c, int) { drawOutcome(c, Outcome::Win); },
    [](const ArtCanvas& c, int) { drawOutcome(c, Outcome::Lose); },
    [](const ArtCanvas& c, int) { drawOutcome(c, Outcome::Draw); },
    [](const ArtCanvas& c, int) { drawRays(c); },
    [](const ArtCanvas& c, int) { drawPill(c, 0.78); },
    [](const ArtCanvas& c, int) { drawKeyCap(c); },
    [](const ArtCanvas& c, int) { drawDim(c); },
    [](const ArtCanvas& c, int) { drawPlain(c); },
    [](const ArtCanvas& c, int) { drawFramedPanel(c, 1.3); },
    [](const ArtCanvas& c, int) { drawFramedPanel(c, 1.1); },
    [](const ArtCanvas& c, int) { drawCoin(c); },
    [](const ArtCanvas& c, int) { drawSpinner(c); },
    [](const ArtCanvas& c, int) { drawAdBanner(c); },
    [](const ArtCanvas& c, int) { drawAdInterstitial(c); },
    [](const ArtCanvas& c, int) { drawAdVideo(c); },
    [](const ArtCanvas& c, int) { drawProgressBack(c); },
    [](const ArtCanvas& c, int) { drawProgressFill(c); },
    [](const ArtCanvas& c, int) { drawRoundButton(c, buttonKind(Art::ButtonSetting)); },
    [](const ArtCanvas& c, int) { drawRoundButton(c, buttonKind(Art::ButtonClose)); },
    [](const ArtCanvas& c, int) { drawRoundButton(c, buttonKind(Art::ButtonSoundOn)); },
    [](const ArtCanvas& c, int) { drawRoundButton(c, buttonKind(Art::ButtonSoundOff)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonBet)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonAllIn)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonHit)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonStand)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonDouble)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonInsurance)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonOk)); },
    [](const ArtCanvas& c, int) { drawWideButton(c, buttonKind(Art::ButtonWide)); },
};

// A kind with one picture keeps its bare name and ignores `index`; a kind with several gets the
// index appended, counted from 0. The index is not range-checked here, so one beyond the count
// gives a name that `findArt` does not find by this entry.
std::string nameOf(const ArtEntry& entry, int index) {
  std::string name(entry.name);
  if (entry.count > 1) name += std::to_string(index);
  return name;
}

// The keys of `byName` are views into the strings of `all`, so `all` must not grow or change once
// the map is filled, and a copy of this struct would still point into the original's strings.
struct Names {
  std::vector<std::string> all;
  std::unordered_map<std::string_view, ArtRef> byName;
  Names() {
    // All names go in before the first view is taken: a growing vector moves its strings, and a
    // short string holds its characters inside itself, so earlier views would dangle.
    for (const ArtEntry& entry : kArtCatalogue) {
      for (int i = 0; i < entry.count; ++i) all.push_back(nameOf(entry, i));
    }
    // The second pass walks the entries in the same order as the first, so `next` stays in step.
    // With counts 3 and 1, `all[3]` is the second entry's only picture, index 0.
    std::size_t next = 0;
    for (const ArtEntry& entry : kArtCatalogue) {
      for (int i = 0; i < entry.count; ++i) byName.emplace(all[next++], ArtRef{entry.id, i});
    }
  }
};

const Names& names() {
  // Built in place on the first call; a concurrent first call waits until both tables are
  // complete.
  static const Names made;
  return made;
}

}  // namespace

platform::Sprite sprite(Art art, int index) { return {nameOf(artEntry(art), index)}; }

// Null for a name the catalogue lacks. The pointer leads into the static map, which is never
// altered after it is built, so callers may hold on to it.
const ArtRef* findArt(std::string_view spriteName) {
  const auto& byName = names().byName;
  const auto found = byName.find(spriteName);
  return found == byName.end() ? nullptr : &found->second;
}

const std::vector<std::string>& allSpriteNames() { return names().all; }

std::optional<ArtImage> drawArt(ArtRef art, int width, int height) {
  const ArtEntry& entry = artEntry(art.art);
  // The index is checked against the entry's count before any painter sees it. The kind is not
  // checked, so `art.art` must be a real catalogue kind.
  if (width <= 0 || height <= 0 || art.index < 0 || art.index >= entry.count) return std::nullopt;
  // The entry's own height sets the drawing units, so a painter's measures scale with the pixel
  // size asked for.
  ArtCanvas canvas(width, height, entry.size.height);
  kPainters[static_cast<std::size_t>(art.art)](canvas, art.index);
  return canvas.release();
}

std::optional<ArtImage> drawArt(std::string_view name, int width, int height) {
  // The chart carries its points in its name, so it is drawn anew whenever they change.
  if (constexpr std::string_view chart = "chart/gold/"; name.substr(0, chart.size()) == chart) {
    if (width <= 0 || height <= 0) return std::nullopt;
    ArtCanvas canvas(width, height, kChartHeight);
    // The rest of the name goes to the chart painter, and if it refuses that text the canvas is
    // dropped and no picture is returned.
    if (!drawGoldChart(canvas, name.substr(chart.size()))) return std::nullopt;
    return canvas.release();
  }
  // A face in the player's own look: "card/face/<index>/" then "4" (four colours), "L" (large indices).
  if (constexpr std::string_view face = "card/face/"; name.substr(0, face.size()) == face) {
    // For "card/face/7/4L", `rest` is "7/4L" and the slash is at 1, so the plain name is the first
    // 10 + 1 characters, "card/face/7", and the options are "4L". Without a second slash the name
    // falls through to the ordinary lookup.
    const std::string_view rest = name.substr(face.size());
    const std::size_t slash = rest.find('/');
    if (slash != std::string_view::npos) {
      const ArtRef* plain = findArt(name.substr(0, face.size() + slash));
      const std::string_view options = rest.substr(slash + 1);
      // Letters may come in either order, repeat or be absent; any other character, a further
      // slash included, rejects the whole name.
      if (!plain || width <= 0 || height <= 0 || options.find_first_not_of("4L") != std::string_view::npos) {
        return std::nullopt;
      }
      ArtCanvas canvas(width, height, artEntry(Art::CardFace).size.height);
      drawCardFace(canvas, plain->index,
                   CardLook{options.find('4') != std::string_view::npos, options.find('L') != std::string_view::npos});
      return canvas.release();
    }
  }
  const ArtRef* art = findArt(name);
  if (!art) return std::nullopt;
  return drawArt(*art, width, height);
}

const ArtPictures& artPictures() {
  static const ArtPictures pictures;
  return pictures;
}

bool isFlatArt(std::string_view name) {
  // Looks up the exact name only: the look letters of a face are not stripped as in `drawArt`, and
  // a name not found counts as not flat.
  const ArtRef* art = findArt(name);
  return art && artEntry(art->art).flat;
}

}  // namespace razuzo::content
