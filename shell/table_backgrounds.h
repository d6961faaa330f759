#pragma once
// The table backgrounds, in the one order that the lobby's highlights, the settings panel's
// buttons and the background manager's lists share: a stored background index names an
// entry here. There is one for every felt the art paints, each with its card back and preview.

#include <array>
#include <cstddef>
#include <string_view>

#include "content/art_catalogue.h"
#include "platform/sprite.h"

namespace razuzo {

struct TableBackground {
  platform::Sprite background;  // the felt behind the table
  platform::Sprite cardBack;    // the back of every card at that table
  platform::Sprite preview;     // the small picture on the choice buttons
  platform::Sprite edge;        // the cloth's edge, shown in the letterbox around the view
};

inline constexpr std::size_t kTableBackgroundCount = content::artCount(content::Art::Background);
static_assert(content::artCount(content::Art::CardBack) == content::artCount(content::Art::Background) &&
                  content::artCount(content::Art::Preview) == content::artCount(content::Art::Background),
              "every felt has its card back and its preview");
static_assert(content::artCount(content::Art::FeltEdge) == content::artCount(content::Art::Background),
              "every felt has its edge");

inline const std::array<TableBackground, kTableBackgroundCount> kTableBackgrounds = [] {
  std::array<TableBackground, kTableBackgroundCount> all;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int felt = static_cast<int>(i);
    all[i] = {content::sprite(content::Art::Background, felt), content::sprite(content::Art::CardBack, felt),
              content::sprite(content::Art::Preview, felt), content::sprite(content::Art::FeltEdge, felt)};
  }
  return all;
}();

// The edge of the cloth whose picture is `background`; the first cloth's for any other.
inline platform::Sprite feltEdgeSprite(std::string_view background) {
  for (const TableBackground& choice : kTableBackgrounds) {
    if (background == choice.background.name) return choice.edge;
  }
  return kTableBackgrounds[0].edge;
}

}  // namespace razuzo
