// Without a device to play on the game goes on silent: at the table on the virtual clock and
// in the real window.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/window_runner.h"
#include "round/razuzo_manager.h"
#include "rules/money_text.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/table_scene_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace {

// Points SDL at an audio driver name it cannot open, then plays through the game to show that only
// the sound is lost. The first test attaches a mixer to the table's engine by hand and plays a
// losing round. The second starts the whole window runner and steps it until cards are dealt. The
// driver name has to be in the environment before a mixer is made, so both tests set it first.
const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new testing_support::VirtualDisplay);

constexpr const char* kNoSuchDriver = "no_such_driver";

std::size_t soundOffLines(const platform::Log& log) {
  std::size_t count = 0;
  // starts_with gives a bool, which adds 1 for a matching line and 0 for any other.
  for (const std::string& line : log.lines()) count += line.starts_with("sound off");
  return count;
}

class NoAudioDevice : public testing_support::TableRoundTest {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", kNoSuchDriver, 1);
    TableRoundTest::SetUp();
  }
};

TEST_F(NoAudioDevice, theTablePlaysARoundSilentlyAndSaysWhyOnce) {
  platform::sdl::AudioMixer mixer(engine.log());
  EXPECT_FALSE(mixer.isOpen());
  EXPECT_EQ(mixer.bank(), nullptr) << "nothing is made for nobody to hear";
  sound_test::MixerFeed feed(mixer);
  // From here each drawn frame calls update on the closed mixer, so the round also covers that
  // path.
  engine.setRenderer(&feed);
  arrange({"10S", "7S"}, {"10C", "8C"});
  open();
  betSmall();
  // Read from the round, so the expected money follows whatever the small bet is.
  const std::int64_t stake = round().mapBet.at(0);
  waitForTurn();
  press(actionPanel().bt_Stand);
  runUntil([&] { return roundLog.settled >= 1; });
  runUntilState(razuzo::GameStates::GAME_START);
  // The engine belongs to the fixture and outlives feed and mixer, so it must let go of the
  // pointer before they leave scope.
  engine.setRenderer(nullptr);
  EXPECT_EQ(money(0), 10000 - stake) << "the dealer's 18 beat the user's 17, sound or no sound";
  EXPECT_EQ(soundOffLines(engine.log()), 1u);
  EXPECT_EQ(mixer.channelsPlaying(), 0);
}

TEST(WindowWithoutAudioDevice, opensTheTableAndDealsSilently) {
  setenv("SDL_AUDIODRIVER", kNoSuchDriver, 1);
  razuzo::MoneyText::useLocale(std::locale::classic());
  testing_support::TempDir dir;
  razuzo::AppOptions options;
  options.seed = 4;
  options.dataDir = dir.path.string();
  options.autoplay = true;
  options.maxFramesPerSecond = 1000;  // the virtual clock sets the pace
  std::ostringstream out;
  razuzo::WindowRunner runner(options, out, std::make_unique<platform::ManualTimeSource>());
  ASSERT_TRUE(runner.openWindow()) << out.str();
  EXPECT_EQ(runner.mixer(), nullptr) << "the first frame does not wait for an audio device";
  ASSERT_TRUE(runner.step());
  ASSERT_NE(runner.mixer(), nullptr);
  EXPECT_FALSE(runner.mixer()->isOpen());
  bool dealt = false;
  // The bound of 1280 steps makes a table that never deals fail the test instead of hanging it.
  for (int frame = 0; frame < 64 * 20 && !dealt; ++frame) {
    ASSERT_TRUE(runner.step());
    // The pointer is null while no table exists, hence the check before the state is read.
    const razuzo::RazuzoManager* round = razuzo::RazuzoManager::Instance.get();
    dealt = round && round->getGameState() == razuzo::GameStates::DEAL_CARDS;
  }
  EXPECT_TRUE(dealt) << "the bets went in and the cards came out";
}

}  // namespace
