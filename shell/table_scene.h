#pragma once

#include "platform/draw_list.h"

namespace platform {
class Engine;
}

namespace razuzo {

inline constexpr const char* kTableSceneName = "deckRazuzo";

// Builds the table scene "deckRazuzo": the seats, the chip, card and seat places, the deck,
// every manager of the table with its templates, the two button panels, the notice popup,
// the settings panel and the background. This is where a scene editor's file would stand.
void buildTableScene(platform::Engine& engine);

// Every picture the table scene can show, each at the size it is drawn at on this engine's
// screen, in the user's chosen cloth and card look: what the lobby has drawn ahead, so that
// entering the table and playing at it makes none.
platform::DrawList tableSceneArt(platform::Engine& engine);

}  // namespace razuzo
