#pragma once
// The game's sound: background music with its switch, the dealing loop and one-shot
// effects with theirs. Every button that takes a click clicks, whoever pressed it. Made before the table and kept alive
// across scene changes. The music switch governs the music alone; the effects switch every other sound.

#include <string>

#include "platform/audio_source.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "platform/ref.h"
#include "platform/sprite.h"
#include "round/round_views.h"

namespace razuzo {

class RazuzoAudioManager : public platform::Component, public GameSound {
 public:
  static inline platform::Ref<RazuzoAudioManager> Instance;
  // The stored effects switch, an int like the music's: Const::SWITCH_ON or SWITCH_OFF.
  static inline const std::string KEY_EFFECTS{"Effects"};

  platform::AudioSource* source_ground = nullptr;
  platform::AudioSource* source_action = nullptr;
  platform::AudioClip moveChip;
  platform::AudioClip dealCard;
  platform::AudioClip clickButton;
  platform::AudioClip flipCard;
  platform::AudioClip tickCountDown;
  platform::AudioClip stingWin;
  platform::AudioClip stingLose;
  platform::AudioClip stingDraw;
  platform::AudioClip stingBlackjack;
  // A drawn card landing, a seat standing, a hand gone bust, a blackjack dealt, gold arriving.
  platform::AudioClip cardLand;
  platform::AudioClip standTap;
  platform::AudioClip bustHit;
  platform::AudioClip blackjackDealt;
  platform::AudioClip goldArrive;
  // The background music of the table and of the lobby; source_ground plays the one of
  // the scene it is in. Without a lobby piece the table's plays everywhere.
  platform::AudioClip musicTable;
  platform::AudioClip musicLobby;
  platform::Template soundActionPrefab;
  bool isAudioOn = true;    // the music
  bool isEffectsOn = true;  // everything else

  void onChangeOnOffSoundNew();
  void onChangeOnOffEffects();
  void playSoundOneShot(const platform::AudioClip& clip);
  void startSoundActionDisCards();
  void stopSoundAction();
  void onPlaySoundClickButton();
  void startSoundMoveChipOne();
  void startSoundActionDisCardsOneShot();
  void playSoundFlipCard();
  void playSoundCountDownTick();
  void playSoundCardLands();
  void playSoundStand();
  void playSoundBust();
  void playSoundBlackjackDealt();
  void playSoundGold();
  // The user's own result: 1 win, 0 draw, -1 lose; a won blackjack has its own sting.
  void playSoundResult(int result, bool blackjack);
  void onUserResult(int result, bool blackjack) override { playSoundResult(result, blackjack); }
  void onGoldArrived() override { playSoundGold(); }

 protected:
  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  void playMusicOfScene(const std::string& sceneName);

  int sceneListener_ = 0;
  int clickListener_ = 0;
};

}  // namespace razuzo
