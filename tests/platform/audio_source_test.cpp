/*
 * Checks the queue of one-shots between playOneShot, which adds to it, and takeOneShots, which
 * hands the waiting clips over and empties it. The fixture gives each test its own engine with one
 * source.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio_source.h"
#include "platform/engine.h"

using namespace platform;

namespace {

std::vector<std::string> names(const std::vector<AudioClip>& clips) {
  std::vector<std::string> result;
  for (const AudioClip& clip : clips) result.push_back(clip.name);
  return result;
}

class AudioSourceQueue : public ::testing::Test {
 protected:
  Engine engine;
  // Must stay below the engine: members are initialised in declaration order, and this one is made
  // from it.
  AudioSource& source = engine.createObject("sound").addComponent<AudioSource>();
};

TEST_F(AudioSourceQueue, everyOneShotOfAFrameWaitsForTheBackendOldestFirst) {
  source.playOneShot({"sound/chip", 0.3f});
  source.playOneShot({"sound/click", 0.05f});
  source.playOneShot({"sound/chip", 0.3f});
  EXPECT_EQ(source.oneShotCount(), 3u);
  EXPECT_EQ(source.lastOneShot().name, "sound/chip");
  EXPECT_EQ(names(source.takeOneShots()), (std::vector<std::string>{"sound/chip", "sound/click", "sound/chip"}));
  EXPECT_TRUE(source.takeOneShots().empty()) << "each one-shot is handed over once";
  source.playOneShot({"sound/tick", 0.1f});
  EXPECT_EQ(names(source.takeOneShots()), (std::vector<std::string>{"sound/tick"}));
  // Counts one-shots asked for, not those waiting: the three taken earlier and this one make 4.
  EXPECT_EQ(source.oneShotCount(), 4u);
}

TEST_F(AudioSourceQueue, withNobodyTakingThemOnlyTheLatestAreKept) {
  const std::size_t asked = AudioSource::kMaxQueuedOneShots + 5;
  for (std::size_t i = 0; i < asked; ++i) source.playOneShot({"shot " + std::to_string(i), 0.1f});
  const std::vector<AudioClip> kept = source.takeOneShots();
  ASSERT_EQ(kept.size(), AudioSource::kMaxQueuedOneShots);
  // Five over the limit means shots 0 to 4 were dropped from the front, leaving shot 5 as the
  // oldest.
  EXPECT_EQ(kept.front().name, "shot 5");
  EXPECT_EQ(kept.back().name, "shot " + std::to_string(asked - 1));
  EXPECT_EQ(source.oneShotCount(), asked);
}

TEST_F(AudioSourceQueue, oneShotsLeaveTheClipAndItsPlayAlone) {
  source.clip = {"music/background", 160.0f};
  source.loop = true;
  source.play();
  source.playOneShot({"sound/chip", 0.3f});
  source.takeOneShots();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.playCount(), 1u);
  EXPECT_EQ(source.clip.name, "music/background");
}

}  // namespace
