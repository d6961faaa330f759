#pragma once
// The table backgrounds, in the one order that the lobby's highlights, the settings panel's
// buttons and the background manager's lists share: a stored background index names an
// entry here.

#include <array>
#include <string>
#include <string_view>

namespace razuzo {

struct TableBackground {
  const char* background;  // the felt behind the table
  const char* cardBack;    // the back of every card at that table
  const char* preview;     // the small picture on the choice buttons
  const char* edge;        // the cloth's edge, shown in the letterbox around the view
};

inline constexpr std::array<TableBackground, 3> kTableBackgrounds{{
    {"background/0", "card/back/0", "preview/0", "felt/edge/0"},
    {"background/1", "card/back/1", "preview/1", "felt/edge/1"},
    {"background/2", "card/back/2", "preview/2", "felt/edge/2"},
}};

// The edge of the cloth whose picture is `background`; the first cloth's for any other.
inline std::string feltEdgeSprite(std::string_view background) {
  for (const TableBackground& choice : kTableBackgrounds) {
    if (background == choice.background) return choice.edge;
  }
  return kTableBackgrounds[0].edge;
}

}  // namespace razuzo
