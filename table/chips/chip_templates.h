#pragma once
// The chip and the bet label as templates, standing where a scene editor's prefabs would.

#include <vector>

#include "platform/engine.h"
#include "platform/sprite.h"

namespace razuzo {

// A chip stands at this share of its painted size, at rest and in flight.
inline constexpr float kChipScale = 0.5f;

// The chip pictures, one for each denomination index.
const std::vector<platform::Sprite>& chipFaceSprites();

// A sprite view and a ChipController with its fifteen faces, the all-in face, its speed and
// a speed curve that slows the chip down as it lands.
platform::Template makeChipTemplate();
// A RoruMoneyBetViewController whose chip anchors "posChipLeft" and "posChipRight" stand on
// the label's place, with its amount's text label to the right of them.
platform::Template makeBetLabelTemplate();

}  // namespace razuzo
