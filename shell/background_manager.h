#pragma once
// Shows the table background and supplies the card back of the stored background index.

#include <optional>
#include <vector>

#include "platform/component.h"
#include "platform/image_element.h"
#include "platform/ref.h"
#include "platform/sprite.h"
#include "table/controller/shell_views.h"

namespace razuzo {

class BackgroundManager : public platform::Component, public CardBackSource {
 public:
  static inline platform::Ref<BackgroundManager> Instance;

  std::vector<platform::Sprite> listSpriteBg;
  std::vector<platform::Sprite> listSpriteCardBack;  // entry 0 is also the fallback
  platform::ImageElement* img_deck_bg = nullptr;

  void onChangeBg(int indexBg);
  // Every card made asks for its back: the choice is read from the settings once and kept,
  // and a new choice comes through onChangeBg.
  platform::Sprite getSpriteCardBack() override;

 protected:
  void awake() override;
  void start() override;

 private:
  std::optional<int> backIndex_;
};

}  // namespace razuzo
