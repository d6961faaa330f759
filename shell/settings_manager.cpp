#include "shell/settings_manager.h"

#include "platform/engine.h"
#include "round/razuzo_manager.h"
#include "rules/const.h"
#include "shell/background_manager.h"
#include "table/razuzo_audio_manager.h"

namespace razuzo {

void SettingManager::awake() {
  Instance = selfRef(this);
  SettingsPanel::Instance = platform::Ref<SettingsPanel>(this, gameObject().life());
}

void SettingManager::start() {
  auto& settings = engine().settings();
  const bool on = settings.getInt(Const::KEY_MUSIC, Const::SWITCH_ON) == Const::SWITCH_ON;
  if (img_setting_sound) img_setting_sound->sprite = on ? spriteSoundOn : spriteSoundOff;
  const bool effectsOn = settings.getInt(RazuzoAudioManager::KEY_EFFECTS, Const::SWITCH_ON) == Const::SWITCH_ON;
  if (img_setting_effects) img_setting_effects->sprite = effectsOn ? spriteSoundOn : spriteSoundOff;
  markChosenBg(engine().settings().getInt(Const::KEY_BG_SETTING, 0));
}

void SettingManager::markChosenBg(int indexBg) {
  if (!img_bg_selected || indexBg < 0 || indexBg >= static_cast<int>(listBtBg.size())) return;
  img_bg_selected->setPosition(listBtBg[static_cast<std::size_t>(indexBg)]->position());
}

void SettingManager::onShowSetting() {
  if (animatorControl) animatorControl->setBool("isshow", true);
}

bool SettingManager::isShown() const { return animatorControl && animatorControl->getBool("isshow"); }

void SettingManager::endPause() {
  // The table pauses while the panel is open; the pause never outlives it.
  if (engine().timeScale() == 0.0f) engine().setTimeScale(1.0f);
}

void SettingManager::onHideSetting() {
  endPause();
  if (animatorControl) animatorControl->setBool("isshow", false);
}

void SettingManager::onClickExitGame() { onHideSetting(); }

void SettingManager::onClickSoundSetting() {
  auto& settings = engine().settings();
  if (settings.getInt(Const::KEY_MUSIC, Const::SWITCH_ON) == Const::SWITCH_ON) {
    if (img_setting_sound) img_setting_sound->sprite = spriteSoundOff;
    settings.setInt(Const::KEY_MUSIC, Const::SWITCH_OFF);
  } else {
    if (img_setting_sound) img_setting_sound->sprite = spriteSoundOn;
    settings.setInt(Const::KEY_MUSIC, Const::SWITCH_ON);
  }
  if (RazuzoAudioManager::Instance) RazuzoAudioManager::Instance->onChangeOnOffSoundNew();
}

void SettingManager::onClickEffectsSetting() {
  auto& settings = engine().settings();
  const bool wasOn = settings.getInt(RazuzoAudioManager::KEY_EFFECTS, Const::SWITCH_ON) == Const::SWITCH_ON;
  if (img_setting_effects) img_setting_effects->sprite = wasOn ? spriteSoundOff : spriteSoundOn;
  settings.setInt(RazuzoAudioManager::KEY_EFFECTS, wasOn ? Const::SWITCH_OFF : Const::SWITCH_ON);
  if (RazuzoAudioManager::Instance) RazuzoAudioManager::Instance->onChangeOnOffEffects();
}

void SettingManager::onClickChangeBg(int indexBg) {
  engine().settings().setInt(Const::KEY_BG_SETTING, indexBg);
  if (BackgroundManager::Instance) BackgroundManager::Instance->onChangeBg(indexBg);
  markChosenBg(indexBg);
}

void SettingManager::onClickExit() {
  endPause();
  if (RazuzoManager::Instance) RazuzoManager::Instance->onBackToLobby();
}

}  // namespace razuzo
