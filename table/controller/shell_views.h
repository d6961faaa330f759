#pragma once
// What the table asks of the app shell's settings panel and backgrounds. The shell's
// components implement these and set the class-wide Instance when they are created. The
// settings panel's interface stands with the round engine's, which asks it too.

#include "platform/ref.h"
#include "platform/sprite.h"
#include "round/round_views.h"

namespace razuzo {

class CardBackSource {
 public:
  static inline platform::Ref<CardBackSource> Instance;
  virtual ~CardBackSource() = default;
  virtual platform::Sprite getSpriteCardBack() = 0;
};

}  // namespace razuzo
