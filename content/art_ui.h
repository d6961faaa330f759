#pragma once
// Buttons, panels, badges and the banners of a round's end.

#include <optional>
#include <string_view>

#include "platform/paint/art_canvas.h"

namespace razuzo::content {

// The wide glossy buttons by their name after "button/"; false for a name it does not know.
bool drawWideButton(const platform::paint::ArtCanvas& canvas, std::string_view kind);
// The round icon buttons: setting, close, sound_on, sound_off; false when not one.
bool drawRoundButton(const platform::paint::ArtCanvas& canvas, std::string_view kind);

void drawPill(const platform::paint::ArtCanvas& canvas, double alpha);
// The cap of a keyboard key, under a key's hint.
void drawKeyCap(const platform::paint::ArtCanvas& canvas);
void drawDim(const platform::paint::ArtCanvas& canvas);
// Opaque white, for a cover tinted to any colour.
void drawPlain(const platform::paint::ArtCanvas& canvas);
void drawFramedPanel(const platform::paint::ArtCanvas& canvas, double titleBand);

void drawMarker(const platform::paint::ArtCanvas& canvas, bool blackjack);

enum class Outcome { Win, Lose, Draw };
void drawOutcome(const platform::paint::ArtCanvas& canvas, Outcome outcome);
void drawRays(const platform::paint::ArtCanvas& canvas);

}  // namespace razuzo::content
