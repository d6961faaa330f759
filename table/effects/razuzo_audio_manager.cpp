/*
 * Plays background music on one audio source, the dealing loop on a second, and every short effect
 * on a temporary object that is destroyed after a delay. Scene loads choose the music, and clicks
 * reported by the engine set off the click sound. The named effect methods all end in the one-shot
 * player, which checks the effects switch, so callers need not. The stored switches are read once
 * in start, and the toggles then change only the flags in memory and the sources.
 */
#include "table/effects/razuzo_audio_manager.h"

#include "platform/game_object.h"
#include "rules/const.h"

namespace razuzo {

namespace {
// Counted from the moment a one-shot starts, so a clip has to fit within it to be heard to its
// end.
constexpr double kOneShotLifeSeconds = 5.0;
constexpr const char* kLobbySceneName = "lobby";
}  // namespace

void RazuzoAudioManager::awake() {
  Instance = selfRef(this);
  GameSound::Instance = selfRef(static_cast<GameSound*>(this));
  gameObject().setKeepAlive(true);
  // Both listeners capture this, so their ids are kept for onDestroy to remove them before the
  // object is gone.
  sceneListener_ = engine().addSceneLoadedListener([this](const std::string& name) { playMusicOfScene(name); });
  clickListener_ = engine().addClickListener([this](platform::GameObject&) { onPlaySoundClickButton(); });
}

void RazuzoAudioManager::onDestroy() {
  engine().removeSceneLoadedListener(sceneListener_);
  engine().removeClickListener(clickListener_);
}

void RazuzoAudioManager::start() {
  auto& settings = engine().settings();
  isAudioOn = settings.getIntKept(Const::KEY_MUSIC, Const::SWITCH_ON) == Const::SWITCH_ON;
  isEffectsOn = settings.getIntKept(KEY_EFFECTS, Const::SWITCH_ON) == Const::SWITCH_ON;
  // Silences a source that is already playing, since playMusicOfScene starts music but never stops
  // it.
  if (!isAudioOn && source_ground) {
    source_ground->loop = false;
    source_ground->stop();
  }
  playMusicOfScene(engine().sceneName());
}

void RazuzoAudioManager::playMusicOfScene(const std::string& sceneName) {
  if (!source_ground || !musicTable) return;
  const platform::AudioClip& wanted = sceneName == kLobbySceneName && musicLobby ? musicLobby : musicTable;
  // The same piece goes on through a change between scenes that share it.
  if (source_ground->clip == wanted) return;
  // The clip is set even with the music off, so that switching it on later plays the piece of the
  // current scene.
  source_ground->clip = wanted;
  if (!isAudioOn) return;
  source_ground->loop = true;
  source_ground->play();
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

void RazuzoAudioManager::onChangeOnOffEffects() {
  isEffectsOn = !isEffectsOn;
  // Off means quiet now: a deal in progress loses its loop as well.
  if (!isEffectsOn) stopSoundAction();
}

void RazuzoAudioManager::playSoundOneShot(const platform::AudioClip& clip) {
  if (!isEffectsOn || !clip || !soundActionPrefab) return;
  // Under the manager, which outlives the scene: a sound that starts just before a scene
  // change still plays to its end.
  platform::GameObject& sound = engine().instantiate(soundActionPrefab, &gameObject());
  if (auto* source = sound.getComponentInChildren<platform::AudioSource>()) source->playOneShot(clip);
  engine().destroy(sound, kOneShotLifeSeconds);
}

// Loops until stopSoundAction is called. Switching effects off ends the loop, and switching them
// on again does not resume it.
void RazuzoAudioManager::startSoundActionDisCards() {
  if (!isEffectsOn || !source_action) return;
  source_action->loop = true;
  source_action->clip = dealCard;
  source_action->play();
}

void RazuzoAudioManager::stopSoundAction() {
  if (!source_action) return;
  source_action->loop = false;
  source_action->stop();
}

void RazuzoAudioManager::onPlaySoundClickButton() { playSoundOneShot(clickButton); }

void RazuzoAudioManager::startSoundMoveChipOne() { playSoundOneShot(moveChip); }

// Kept for the dealing animation's one-shot variant, which plays nothing.
void RazuzoAudioManager::startSoundActionDisCardsOneShot() {}

void RazuzoAudioManager::playSoundFlipCard() { playSoundOneShot(flipCard); }

void RazuzoAudioManager::playSoundCountDownTick() { playSoundOneShot(tickCountDown); }

void RazuzoAudioManager::playSoundCardLands() { playSoundOneShot(cardLand); }

void RazuzoAudioManager::playSoundStand() { playSoundOneShot(standTap); }

void RazuzoAudioManager::playSoundBust() { playSoundOneShot(bustHit); }

void RazuzoAudioManager::playSoundBlackjackDealt() { playSoundOneShot(blackjackDealt); }

void RazuzoAudioManager::playSoundGold() { playSoundOneShot(goldArrive); }

// Only the sign of result counts, and blackjack matters only for a win: -1 with blackjack true
// still plays stingLose.
void RazuzoAudioManager::playSoundResult(int result, bool blackjack) {
  if (result > 0) {
    playSoundOneShot(blackjack ? stingBlackjack : stingWin);
  } else if (result < 0) {
    playSoundOneShot(stingLose);
  } else {
    playSoundOneShot(stingDraw);
  }
}

}  // namespace razuzo
