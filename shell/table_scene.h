#pragma once

namespace platform {
class Engine;
}

namespace razuzo {

inline constexpr const char* kTableSceneName = "deckRazuzo";

// Builds the table scene "deckRazuzo": the seats, the chip, card and seat places, the deck,
// every manager of the table with its templates, the two button panels, the notice popup,
// the settings panel and the background. This is where a scene editor's file would stand.
void buildTableScene(platform::Engine& engine);

}  // namespace razuzo
