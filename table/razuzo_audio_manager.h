#pragma once
// The game's sound: background music with its switch, the dealing loop and one-shot
// effects. Made before the table and kept alive across scene changes.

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

  platform::AudioSource* source_ground = nullptr;
  platform::AudioSource* source_action = nullptr;
  platform::AudioClip moveChip;
  platform::AudioClip dealCard;
  platform::AudioClip clickButton;
  platform::Template soundActionPrefab;
  bool isAudioOn = true;

  void onChangeOnOffSoundNew();
  void playSoundOneShot(const platform::AudioClip& clip);
  void startSoundActionDisCards();
  void stopSoundAction();
  void onPlaySoundClickButton();
  void startSoundMoveChipOne();
  void startSoundActionDisCardsOneShot();

 protected:
  void awake() override;
  void start() override;
};

}  // namespace razuzo
