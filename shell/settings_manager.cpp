/*
 * Runs the switches of the settings panels and the opening and closing of the table's own panel.
 * The engine's settings hold the state: a press reads the stored value, writes the new one,
 * changes the picture or caption, and for sound and background tells the manager concerned if
 * there is one. When a panel starts, its pictures and the background frame are set from the same
 * stored values. Whether the table's panel is open is kept only in its animator's "isshow" flag.
 */
#include "shell/settings_manager.h"

#include "content/art.h"
#include "content/art_catalogue.h"
#include "platform/engine.h"
#include "round/razuzo_manager.h"
#include "rules/const.h"
#include "shell/background_manager.h"
#include "shell/panel_key_map.h"
#include "shell/scene_parts.h"
#include "table/controller/table_layout.h"
#include "table/effects/razuzo_audio_manager.h"
#include "table/panels/action_advice.h"

namespace razuzo {

using content::Art;

void SettingManager::awake() {
  // One object is published twice, as SettingManager and as SettingsPanel; the second Ref is tied
  // to the life of the game object. A later panel that awakes takes over both.
  Instance = selfRef(this);
  SettingsPanel::Instance = platform::Ref<SettingsPanel>(this, gameObject().life());
}

// Any stored value other than SWITCH_ON shows as off. The pictures are tested for null, so a panel
// may carry one switch or none.
void SoundSwitches::start() {
  auto& settings = engine().settings();
  const bool on = settings.getIntKept(Const::KEY_MUSIC, Const::SWITCH_ON) == Const::SWITCH_ON;
  if (img_setting_sound) img_setting_sound->sprite = on ? spriteSoundOn : spriteSoundOff;
  const bool effectsOn = settings.getIntKept(RazuzoAudioManager::KEY_EFFECTS, Const::SWITCH_ON) == Const::SWITCH_ON;
  if (img_setting_effects) img_setting_effects->sprite = effectsOn ? spriteSoundOn : spriteSoundOff;
}

// Call this before the switches' start(): both buttons are built with the "on" picture, and it is
// start() that corrects them from the stored values. The click handlers hold `switches` by
// reference, so it has to live as long as the buttons.
void addSoundSwitches(platform::GameObject& panel, SoundSwitches& switches, platform::Vec3 musicPlace,
                      platform::Vec3 effectsPlace) {
  platform::Engine& engine = panel.engine();
  switches.spriteSoundOn = content::sprite(Art::ButtonSoundOn);
  switches.spriteSoundOff = content::sprite(Art::ButtonSoundOff);
  // The label starts just right of its button and reads from its left edge.
  const platform::Vec3 labelOffset{TableSizes::soundButton.x * 0.5f + 1.8f, 0.0f, 0.0f};
  const platform::Vec2 labelBox{3.0f, 0.7f};
  auto& sound = addButton(engine, panel, "sound", musicPlace, content::sprite(Art::ButtonSoundOn),
                          TableSizes::soundButton, [&switches] { switches.onClickSoundSetting(); });
  switches.img_setting_sound = sound.getComponent<platform::ImageElement>();
  addPanelKeyCap(sound.gameObject(), TableSizes::soundButton, PanelKeys::MUSIC);
  addText(engine, panel, "tx_music", musicPlace + labelOffset, "Music", 0.5f, labelBox).alignment =
      platform::TextAlign::MiddleLeft;
  auto& effects = addButton(engine, panel, "effects", effectsPlace, content::sprite(Art::ButtonSoundOn),
                            TableSizes::soundButton, [&switches] { switches.onClickEffectsSetting(); });
  switches.img_setting_effects = effects.getComponent<platform::ImageElement>();
  addPanelKeyCap(effects.gameObject(), TableSizes::soundButton, PanelKeys::EFFECTS);
  addText(engine, panel, "tx_effects", effectsPlace + labelOffset, "Effects", 0.5f, labelBox).alignment =
      platform::TextAlign::MiddleLeft;
}

void SettingManager::start() {
  // This override replaces the base start(), so without this call the sound pictures would not
  // follow the stored switches.
  SoundSwitches::start();
  markChosenBg(engine().settings().getIntKept(Const::KEY_BG_SETTING, 0));
}

// The caption is returned so that a panel can restyle it. The click handler is set last, because
// it needs a reference to the finished button to find the caption again.
platform::TextLabel& addAdviceSwitch(platform::GameObject& panel, platform::Vec3 place) {
  platform::Engine& engine = panel.engine();
  constexpr platform::Vec2 kButton{3.4f, 1.1f};
  auto& button = addButton(engine, panel, "advice", place, content::sprite(content::Art::ButtonWide), kButton, {});
  addPanelKeyCap(button.gameObject(), kButton, PanelKeys::ADVICE);
  auto& caption =
      addText(engine, button.gameObject(), "tx_advice", {}, ActionAdvice::modeText(ActionAdvice::mode(engine)),
              TableSizes::buttonTextSize * 0.85f, {kButton.x - 0.3f, 0.7f});
  button.onClick = [&engine, label = button.gameObject().ref()] {
    // Steps through the modes 0, 1, 2 and back to 0, as (2 + 1) % 3 = 0. The 3 is the number of
    // modes in the cycle and has to grow with it.
    const auto next = static_cast<AdviceMode>((static_cast<int>(ActionAdvice::mode(engine)) + 1) % 3);
    ActionAdvice::setMode(engine, next);
    // The mode is already stored here; if the button is gone, only the caption's change is
    // skipped.
    if (platform::GameObject* object = label.get()) {
      if (platform::GameObject* text = object->findChild("tx_advice")) {
        text->getComponent<platform::TextLabel>()->text = ActionAdvice::modeText(next);
      }
    }
  };
  return caption;
}

// An index with no preview leaves the frame where it is: with three previews, -1 and 3 are both
// ignored.
void SettingManager::markChosenBg(int indexBg) {
  if (!img_bg_selected || indexBg < 0 || indexBg >= static_cast<int>(listBtBg.size())) return;
  img_bg_selected->setPosition(listBtBg[static_cast<std::size_t>(indexBg)]->position());
}

void SettingManager::onShowSetting() {
  if (animatorControl) animatorControl->setBool("isshow", true);
}

bool SettingManager::isShown() const { return animatorControl && animatorControl->getBool("isshow"); }

// Only a scale of exactly 0 is reset, so a call with no pause running leaves another speed, such
// as 2, as it was.
void SettingManager::endPause() {
  // The table pauses while the panel is open; the pause never outlives it.
  if (engine().timeScale() == 0.0f) engine().setTimeScale(1.0f);
}

// The pause ends even when the panel has no animator to slide it away.
void SettingManager::onHideSetting() {
  endPause();
  if (animatorControl) animatorControl->setBool("isshow", false);
}

// Only closes the panel; the way back to the lobby is onClickExit().
void SettingManager::onClickExitGame() { onHideSetting(); }

void SoundSwitches::onClickSoundSetting() {
  auto& settings = engine().settings();
  if (settings.getIntKept(Const::KEY_MUSIC, Const::SWITCH_ON) == Const::SWITCH_ON) {
    if (img_setting_sound) img_setting_sound->sprite = spriteSoundOff;
    settings.setInt(Const::KEY_MUSIC, Const::SWITCH_OFF);
  } else {
    if (img_setting_sound) img_setting_sound->sprite = spriteSoundOn;
    settings.setInt(Const::KEY_MUSIC, Const::SWITCH_ON);
  }
  // The call carries no value, so the new setting is stored before it. With no audio manager the
  // switch still changes and is kept.
  if (RazuzoAudioManager::Instance) RazuzoAudioManager::Instance->onChangeOnOffSoundNew();
}

void SoundSwitches::onClickEffectsSetting() {
  auto& settings = engine().settings();
  const bool wasOn = settings.getIntKept(RazuzoAudioManager::KEY_EFFECTS, Const::SWITCH_ON) == Const::SWITCH_ON;
  if (img_setting_effects) img_setting_effects->sprite = wasOn ? spriteSoundOff : spriteSoundOn;
  settings.setInt(RazuzoAudioManager::KEY_EFFECTS, wasOn ? Const::SWITCH_OFF : Const::SWITCH_ON);
  if (RazuzoAudioManager::Instance) RazuzoAudioManager::Instance->onChangeOnOffEffects();
}

// The stored index is the one start() reads to place the frame when the panel is next built.
void SettingManager::onClickChangeBg(int indexBg) {
  engine().settings().setInt(Const::KEY_BG_SETTING, indexBg);
  if (BackgroundManager::Instance) BackgroundManager::Instance->onChangeBg(indexBg);
  markChosenBg(indexBg);
}

void SettingManager::onClickExit() {
  // The time scale belongs to the engine, not to this panel, so a pause is lifted before the lobby
  // is asked for.
  endPause();
  if (RazuzoManager::Instance) RazuzoManager::Instance->onBackToLobby();
}

}  // namespace razuzo
