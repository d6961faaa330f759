#pragma once
// The table's settings panel: slides in and out, switches the music and the effects,
// changes the background and leads back to the lobby.

#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/image_element.h"
#include "platform/ref.h"
#include "platform/sprite.h"
#include "table/shell_views.h"

namespace razuzo {

class SettingManager : public platform::Component, public SettingsPanel {
 public:
  static inline platform::Ref<SettingManager> Instance;

  platform::Animator* animatorControl = nullptr;
  platform::ImageElement* img_setting_sound = nullptr;
  // The effects button's picture; it shows the same on and off sprites as the music's.
  platform::ImageElement* img_setting_effects = nullptr;
  platform::Sprite spriteSoundOn;
  platform::Sprite spriteSoundOff;
  // The table previews, by background index, and the frame that marks the chosen one.
  std::vector<platform::GameObject*> listBtBg;
  platform::GameObject* img_bg_selected = nullptr;

  void onShowSetting() override;
  void onHideSetting() override;
  bool isShown() const override;
  void onClickExitGame();
  void onClickSoundSetting();
  void onClickEffectsSetting();
  void onClickChangeBg(int indexBg);
  void onClickExit();

 protected:
  void awake() override;
  void start() override;

 private:
  void endPause();
  void markChosenBg(int indexBg);
};

}  // namespace razuzo
