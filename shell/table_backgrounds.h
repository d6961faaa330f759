#pragma once
// The table backgrounds, in the one order that the lobby's highlights, the settings panel's
// buttons and the background manager's lists share: a stored background index names an
// entry here. There is one for every felt the art paints, each with its card back and preview.

#include <array>
#include <cstddef>

#include "content/art_catalogue.h"
#include "platform/sprite.h"

namespace razuzo {

struct TableBackground {
  platform::Sprite background;  // the felt behind the table
  platform::Sprite cardBack;    // the back of every card at that table
  platform::Sprite preview;     // the small picture on the choice buttons
};

inline constexpr std::size_t kTableBackgroundCount = content::artCount(content::Art::Background);
static_assert(content::artCount(content::Art::CardBack) == content::artCount(content::Art::Background) &&
                  content::artCount(content::Art::Preview) == content::artCount(content::Art::Background),
              "every felt has its card back and its preview");

inline const std::array<TableBackground, kTableBackgroundCount> kTableBackgrounds = [] {
  std::array<TableBackground, kTableBackgroundCount> all;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int felt = static_cast<int>(i);
    all[i] = {content::sprite(content::Art::Background, felt), content::sprite(content::Art::CardBack, felt),
              content::sprite(content::Art::Preview, felt)};
  }
  return all;
}();

}  // namespace razuzo
