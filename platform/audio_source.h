#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/sprite.h"

namespace platform {

// What should be heard; the backend mixes it. The clip plays from its start at each play()
// and goes on (looped or once) while isPlaying(); one-shots wait in a queue until the
// backend takes them, so every one asked for in a frame is heard.
class AudioSource : public Component {
 public:
  // Far more than a frame ever asks for; without a backend to drain it (a headless run) the
  // queue keeps only the latest ones instead of growing for ever.
  static constexpr std::size_t kMaxQueuedOneShots = 32;

  AudioClip clip;
  bool loop = false;
  float volume = 1.0f;

  void play() {
    playing_ = true;
    ++plays_;
  }
  void stop() { playing_ = false; }
  void playOneShot(const AudioClip& oneShot) {
    if (queued_.size() == kMaxQueuedOneShots) queued_.erase(queued_.begin());
    queued_.push_back(oneShot);
    lastOneShot_ = oneShot;
    ++oneShots_;
  }
  bool isPlaying() const { return playing_; }
  std::uint64_t playCount() const { return plays_; }  // each play starts from the beginning
  std::uint64_t oneShotCount() const { return oneShots_; }
  const AudioClip& lastOneShot() const { return lastOneShot_; }

  // The one-shots asked for since the last call, oldest first; the backend calls it.
  std::vector<AudioClip> takeOneShots() { return std::exchange(queued_, {}); }
  const std::vector<AudioClip>& queuedOneShots() const { return queued_; }

 private:
  bool playing_ = false;
  std::uint64_t plays_ = 0;
  std::uint64_t oneShots_ = 0;
  AudioClip lastOneShot_;
  std::vector<AudioClip> queued_;
};

}  // namespace platform
