#pragma once
// The house ads and their furniture: coin, loading spinner, banner, full-screen card,
// video frame and its progress bar. Every word on them is a label the game draws on top.

#include "content/art_catalogue.h"
#include "platform/paint/art_canvas.h"

namespace razuzo::content {

void drawCoin(const platform::paint::ArtCanvas& canvas);
void drawSpinner(const platform::paint::ArtCanvas& canvas);
void drawAdBanner(const platform::paint::ArtCanvas& canvas);
void drawAdInterstitial(const platform::paint::ArtCanvas& canvas);
void drawAdVideo(const platform::paint::ArtCanvas& canvas);
void drawProgressBack(const platform::paint::ArtCanvas& canvas);
void drawProgressFill(const platform::paint::ArtCanvas& canvas);

}  // namespace razuzo::content
