#pragma once

namespace platform {
class Engine;
}

namespace razuzo {

inline constexpr const char* kLobbySceneName = "lobby";

// Builds the lobby scene "lobby": the felt, the title, the user's avatar, name and gold,
// the choice of table background with each table's card back, the free-gold and play
// buttons, and the notice popup. This is where a scene editor's file would stand.
void buildLobbyScene(platform::Engine& engine);

}  // namespace razuzo
