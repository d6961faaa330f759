#pragma once

namespace platform {
class Engine;
}

namespace razuzo {

inline constexpr const char* kLobbySceneName = "lobby";

// Builds the lobby scene "lobby": the felt, the title, the user's avatar, name and gold,
// the choice of table background with each table's card back, the free-gold, settings and
// play buttons with their keys' hints, the settings panel with the sound switches, and the
// notice popup; it lays itself out again when the screen's aspect changes. This is where a
// scene editor's file would stand; its numbers are in shell/lobby_layout.h.
void buildLobbyScene(platform::Engine& engine);

}  // namespace razuzo
