#pragma once
// The house ads and their furniture: coin, loading spinner, banner, full-screen card,
// video frame and its progress bar. Every word on them is a label the game draws on top.

#include "platform/paint/art_canvas.h"

namespace platform::sdl {

void drawCoin(const ArtCanvas& canvas);
void drawSpinner(const ArtCanvas& canvas);
void drawAdBanner(const ArtCanvas& canvas);
void drawAdInterstitial(const ArtCanvas& canvas);
void drawAdVideo(const ArtCanvas& canvas);
void drawProgressBack(const ArtCanvas& canvas);
void drawProgressFill(const ArtCanvas& canvas);

}  // namespace platform::sdl
