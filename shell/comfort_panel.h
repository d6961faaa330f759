#pragma once
// The comfort settings, the same in the lobby's and the table's settings panels: a button
// that opens a small panel of switches for the table's speed, the four-colour deck and large
// corner indices. A new look shows on the cards dealt next.

#include "platform/geometry.h"

namespace platform {
class GameObject;
}

namespace razuzo {

void addComfortSettings(platform::GameObject& panel, platform::Vec3 buttonPlace);

}  // namespace razuzo
