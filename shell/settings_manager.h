#pragma once
// The settings panels. SoundSwitches is the music switch and the effects switch with their
// pictures, the same in the lobby and at the table; SettingManager, the table's panel, adds
// its slide, the pause, the backgrounds and the way back to the lobby.

#include <vector>

#include "platform/animator.h"
#include "platform/component.h"
#include "platform/geometry.h"
#include "platform/image_element.h"
#include "platform/ref.h"
#include "platform/sprite.h"
#include "platform/text_label.h"
#include "table/controller/shell_views.h"

namespace razuzo {

// Both switches are stored (Const::KEY_MUSIC, RazuzoAudioManager::KEY_EFFECTS), so a press in
// one scene is what the other shows and plays when it starts.
class SoundSwitches : public platform::Component {
 public:
  platform::ImageElement* img_setting_sound = nullptr;
  // The effects button's picture; it shows the same on and off sprites as the music's.
  platform::ImageElement* img_setting_effects = nullptr;
  platform::Sprite spriteSoundOn;
  platform::Sprite spriteSoundOff;

  void onClickSoundSetting();
  void onClickEffectsSetting();

 protected:
  void start() override;
};

// Puts the two switches on a panel and wires them to `switches`: round buttons "sound" and
// "effects", each with its name to its right.
void addSoundSwitches(platform::GameObject& panel, SoundSwitches& switches, platform::Vec3 musicPlace,
                      platform::Vec3 effectsPlace);

// The stored advice switch, the same in the lobby and at the table: a wide button whose
// caption says the setting, "Advice: off", "Advice: chart" or "Advice: exact", each press the next.
platform::TextLabel& addAdviceSwitch(platform::GameObject& panel, platform::Vec3 place);

class SettingManager : public SoundSwitches, public SettingsPanel {
 public:
  static inline platform::Ref<SettingManager> Instance;

  platform::Animator* animatorControl = nullptr;
  // The table previews, by background index, and the frame that marks the chosen one.
  std::vector<platform::GameObject*> listBtBg;
  platform::GameObject* img_bg_selected = nullptr;

  void onShowSetting() override;
  void onHideSetting() override;
  bool isShown() const override;
  void onClickExitGame();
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
