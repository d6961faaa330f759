#pragma once
// Buttons, panels, badges and the banners of a round's end.

#include <optional>
#include <string_view>

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

// The wide glossy buttons by their name after "button/"; false for a name it does not know.
bool drawWideButton(const ArtCanvas& canvas, std::string_view kind);
// The round icon buttons: setting, close, sound_on, sound_off; false when not one.
bool drawRoundButton(const ArtCanvas& canvas, std::string_view kind);

void drawPill(const ArtCanvas& canvas, double alpha);
// The cap of a keyboard key, under a key's hint.
void drawKeyCap(const ArtCanvas& canvas);
void drawDim(const ArtCanvas& canvas);
// Opaque white, for a cover tinted to any colour.
void drawPlain(const ArtCanvas& canvas);
void drawFramedPanel(const ArtCanvas& canvas, double titleBand);

void drawMarker(const ArtCanvas& canvas, bool blackjack);

enum class Outcome { Win, Lose, Draw };
void drawOutcome(const ArtCanvas& canvas, Outcome outcome);
void drawRays(const ArtCanvas& canvas);

}  // namespace platform::sdl
