#pragma once
// The table's card objects as templates: the stack of one hand, the flying card, the point
// label and the two markers. They stand where a scene editor's prefabs would.

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/sprite.h"

namespace platform {
class SettingsStore;
}

namespace razuzo {

// The card faces, by face index.
const std::vector<platform::Sprite>& cardFaceSprites();
// The faces in the look the player chose (four colours, large indices).
const std::vector<platform::Sprite>& cardFaceSprites(platform::SettingsStore& settings);
platform::Sprite cardBackSprite();

// Eleven undealt cards (sprites disabled, showing the back) laid out as a two-card row
// that continues to the right, a VovududStackCardController and an animator whose clips
// lay the hand out; "state" starts at 0.
platform::Template makeCardStackTemplate();
// One card showing its back, as it leaves the deck.
platform::Template makeFlyingCardTemplate();
// A RoruPointCardController with its one-value layout "canvas1Point" and its two-value
// layout "canvas2Point".
platform::Template makePointLabelTemplate();
platform::Template makeBlackjackMarkerTemplate();
platform::Template makeBustMarkerTemplate();

}  // namespace razuzo
