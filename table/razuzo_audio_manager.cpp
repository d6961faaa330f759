/*
 * Plays the game's sounds through a music source, a source for the dealing loop, and short-lived
 * objects for single effects. awake publishes the one manager under two handles, and start then
 * applies the stored music switch. The methods share isAudioOn, which must be true for a new sound
 * to begin.
 */
#include "table/razuzo_audio_manager.h"

#include "platform/game_object.h"
#include "rules/const.h"

namespace razuzo {

namespace {
constexpr double kOneShotLifeSeconds = 5.0;
}  // namespace

void RazuzoAudioManager::awake() {
  Instance = selfRef(this);
  GameSound::Instance = selfRef(static_cast<GameSound*>(this));
  gameObject().setKeepAlive(true);
}

void RazuzoAudioManager::start() {
  // A missing key reads as on, so the music is silenced only by a stored value other than
  // SWITCH_ON.
  isAudioOn = engine().settings().getInt(Const::KEY_MUSIC, Const::SWITCH_ON) == Const::SWITCH_ON;
  if (!isAudioOn && source_ground) {
    source_ground->loop = false;
    source_ground->stop();
  }
}

void RazuzoAudioManager::onChangeOnOffSoundNew() {
  if (isAudioOn) {
    if (source_ground) {
      source_ground->loop = false;
      source_ground->stop();
    }
    isAudioOn = false;
  } else {
    if (source_ground) {
      source_ground->loop = true;
      source_ground->play();
    }
    isAudioOn = true;
  }
}

void RazuzoAudioManager::playSoundOneShot(const platform::AudioClip& clip) {
  if (!isAudioOn || !soundActionPrefab) return;
  // Under the manager, which outlives the scene: a sound that starts just before a scene
  // change still plays to its end.
  platform::GameObject& sound = engine().instantiate(soundActionPrefab, &gameObject());
  if (auto* source = sound.getComponentInChildren<platform::AudioSource>()) source->playOneShot(clip);
  // The timed destroy runs even when no source was found, so instances do not pile up under the
  // kept-alive manager.
  engine().destroy(sound, kOneShotLifeSeconds);
}

void RazuzoAudioManager::startSoundActionDisCards() {
  if (!isAudioOn || !source_action) return;
  source_action->loop = true;
  source_action->clip = dealCard;
  source_action->play();
}

void RazuzoAudioManager::stopSoundAction() {
  // isAudioOn is not asked here: a loop begun before the switch went off can still be ended.
  if (!source_action) return;
  source_action->loop = false;
  source_action->stop();
}

void RazuzoAudioManager::onPlaySoundClickButton() { playSoundOneShot(clickButton); }

void RazuzoAudioManager::startSoundMoveChipOne() { playSoundOneShot(moveChip); }

// Kept for the dealing animation's one-shot variant, which plays nothing.
void RazuzoAudioManager::startSoundActionDisCardsOneShot() {}

}  // namespace razuzo
