#pragma once
// What the table asks of the app shell's settings panel and backgrounds. The shell's
// components implement these and set the class-wide Instance when they are created.

#include "platform/ref.h"
#include "platform/sprite.h"

namespace razuzo {

class SettingsPanel {
 public:
  static inline platform::Ref<SettingsPanel> Instance;
  virtual ~SettingsPanel() = default;
  virtual void onShowSetting() = 0;
  virtual void onHideSetting() = 0;
  virtual bool isShown() const = 0;
};

class CardBackSource {
 public:
  static inline platform::Ref<CardBackSource> Instance;
  virtual ~CardBackSource() = default;
  virtual platform::Sprite getSpriteCardBack() = 0;
};

}  // namespace razuzo
