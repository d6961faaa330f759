#pragma once
// The comfort settings, the same in the lobby's and the table's settings panels: a button
// that opens a small panel of switches for the table's speed, the four-colour deck, large
// corner indices and reduced motion, and the player's own shuffle seed, which a press makes
// anew. A new look shows on the cards dealt next.

#include "platform/geometry.h"

namespace platform {
class GameObject;
}

namespace razuzo {

void addComfortSettings(platform::GameObject& panel, platform::Vec3 buttonPlace);

}  // namespace razuzo
