#pragma once
// The table backgrounds, in the one order that the lobby's highlights, the settings panel's
// buttons and the background manager's lists share: a stored background index names an
// entry here.

#include <array>

namespace razuzo {

struct TableBackground {
  const char* background;  // the felt behind the table
  const char* cardBack;    // the back of every card at that table
  const char* preview;     // the small picture on the choice buttons
};

inline constexpr std::array<TableBackground, 3> kTableBackgrounds{{
    {"background/0", "card/back/0", "preview/0"},
    {"background/1", "card/back/1", "preview/1"},
    {"background/2", "card/back/2", "preview/2"},
}};

}  // namespace razuzo
