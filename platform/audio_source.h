#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/sprite.h"

namespace platform {

// What should be heard; the backend mixes it.
class AudioSource : public Component {
 public:
  AudioClip clip;
  bool loop = false;
  float volume = 1.0f;

  void play() {
    playing_ = true;
    ++plays_;
  }
  void stop() { playing_ = false; }
  void playOneShot(const AudioClip& oneShot) {
    lastOneShot_ = oneShot;
    ++oneShots_;
  }
  bool isPlaying() const { return playing_; }
  std::uint64_t playCount() const { return plays_; }  // each play starts from the beginning
  std::uint64_t oneShotCount() const { return oneShots_; }
  const AudioClip& lastOneShot() const { return lastOneShot_; }

 private:
  bool playing_ = false;
  std::uint64_t plays_ = 0;
  std::uint64_t oneShots_ = 0;
  AudioClip lastOneShot_;
};

}  // namespace platform
