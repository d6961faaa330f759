// Ten autoplayed rounds in the real window, heard as a player hears them: the disk audio
// driver's capture of the mix, made once for the test program and shared by its tests.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <SDL.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include "app/window_runner.h"
#include "bench/mix/mix_analysis.h"
#include "bench/mix/mix_capture.h"
#include "content/sound_catalogue.h"
#include "tests/support/temp_dir.h"

namespace {

using mix_check::SoundEvent;

struct Heard {
  mix_check::Capture capture;
  std::vector<std::int16_t> pcm;
  std::vector<SoundEvent> events;
  mix_check::MusicTracks tracks;
  mix_check::MixFigures figures;
  std::vector<nlohmann::json> rounds;
};

// Made once per build of the program: kept beside it under the program's own fingerprint.
const Heard& heard() {
  static const Heard made = [] {
    Heard h;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
    struct stat info {};
    ::stat(exe.c_str(), &info);
    mix_check::CaptureOptions options;
    const std::string name = fmt::format("mix-capture-{:x}-{:x}", info.st_mtime, info.st_size);
    options.folder = (exe.parent_path() / name).string();
    // Those of earlier builds go: each holds minutes of sound.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(exe.parent_path(), ignored)) {
      const std::string other = entry.path().filename().string();
      if (other.starts_with("mix-capture-") && other != name) std::filesystem::remove_all(entry.path(), ignored);
    }
    h.capture = mix_check::sharedCapture(options);
    if (!h.capture.ok) return h;
    h.pcm = mix_check::readCapture(h.capture.audio);
    h.events = mix_check::readSoundLog(h.capture.soundLog);
    h.tracks = mix_check::musicIn(h.capture.sounds);
    h.figures = mix_check::measureMix(h.pcm, h.events, h.tracks);
    std::ifstream rounds(h.capture.roundLog);
    for (std::string line; std::getline(rounds, line);) h.rounds.push_back(nlohmann::json::parse(line, nullptr, false));
    return h;
  }();
  return made;
}

class TenRoundsHeard : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(heard().capture.ok) << heard().capture.error;
    ASSERT_GT(heard().figures.seconds, 60.0) << "ten rounds are minutes of sound";
  }
  static const mix_check::MixFigures& figures() { return heard().figures; }
};

TEST_F(TenRoundsHeard, noSampleReachesMinusOneDbfs) {
  EXPECT_EQ(figures().overCeiling, 0u) << mix_check::report(figures());
  EXPECT_LT(figures().peakDbfs, -1.0);
}

TEST_F(TenRoundsHeard, theMusicSitsAtItsLoudnessAndAWinStandsWellAboveIt) {
  EXPECT_NEAR(figures().musicLufs, -23.0, 1.5);
  int stings = 0;
  for (std::size_t i = 0; i < heard().events.size(); ++i) {
    const SoundEvent& event = heard().events[i];
    if (event.kind != "shot" || (event.name != "sound/win" && event.name != "sound/blackjack")) continue;
    ++stings;
    EXPECT_GE(mix_check::effectOverMusic(heard().pcm, heard().events, i, heard().tracks), 6.0)
        << event.name << " at " << event.frame;
  }
  EXPECT_GT(stings, 0) << "ten rounds with seed 2 have a win";
  const auto& effects = figures().effects;
  ASSERT_TRUE(effects.contains("sound/lose"));
  EXPECT_LT(effects.at("sound/lose").meanLu, effects.at("sound/win").meanLu) << "a loss is heard under a win";
  EXPECT_GT(effects.at("sound/lose").meanLu, 3.0) << "and still over the music";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAZUZO_UNDER_SANITIZERS 1
#endif
#endif

TEST_F(TenRoundsHeard, chipsAndTheTickStandALittleAboveTheMusicUnderThem) {
#ifdef RAZUZO_UNDER_SANITIZERS
  // Taking the music's file away under a one-shot needs the capture in step with the sound
  // log to a few milliseconds; slowed several times over, the device falls behind the game.
  GTEST_SKIP() << "the levels of short sounds are measured in the normal build";
#endif
  for (const char* name : {"sound/chip", "sound/tick"}) {
    ASSERT_TRUE(figures().effects.contains(name)) << name;
    const mix_check::EffectLevel& level = figures().effects.at(name);
    // Measured alone, the music's file taken away under them: otherwise the figure is the
    // music's ups and downs as much as theirs.
    ASSERT_GT(level.alone, 0) << name << "\n" << mix_check::report(figures());
    EXPECT_GE(level.meanLu, 3.0) << name;
    EXPECT_LE(level.meanLu, 6.0) << name;
  }
}

// The sound each kind of thing in the round's record makes.
std::set<std::string> soundsOfRecord(const nlohmann::json& entry) {
  static const std::map<std::string, std::vector<std::string>> kEvents{
      {"bet", {"sound/chip"}},
      {"hit", {"sound/card"}},
      {"dealerDraw", {"sound/card"}},
      {"stand", {"sound/stand"}},
      {"reveal", {"sound/flip"}},
      {"insurance", {"sound/chip"}},
      {"double", {"sound/chip", "sound/card"}},
  };
  std::set<std::string> sounds;
  if (entry.value("kind", "") == "video_reward") sounds.insert("sound/gold");
  if (!entry.contains("events")) return sounds;
  sounds.insert("sound/deal");
  for (const auto& event : entry["events"]) {
    auto found = kEvents.find(event.value("type", ""));
    if (found != kEvents.end()) sounds.insert(found->second.begin(), found->second.end());
  }
  for (const auto& seat : entry["seats"]) {
    if (seat.value("playerId", -1) != 0) continue;
    const int result = seat.value("result", 0);
    sounds.insert(result > 0 ? "sound/win" : result < 0 ? "sound/lose" : "sound/draw");
  }
  // A hand past 21 however its aces count is bust.
  const auto lowest = [](const nlohmann::json& cards) {
    int total = 0;
    for (const auto& card : cards) {
      const std::string rank = card.get<std::string>().substr(0, card.get<std::string>().size() - 1);
      total += rank == "A" ? 1 : (rank == "J" || rank == "Q" || rank == "K") ? 10 : std::stoi(rank);
    }
    return total;
  };
  for (const auto& seat : entry["seats"]) {
    if (lowest(seat["cards"]) > 21) sounds.insert("sound/bust");
  }
  if (lowest(entry["dealer"]["cards"]) > 21) sounds.insert("sound/bust");
  return sounds;
}

TEST_F(TenRoundsHeard, everyKindOfEventInTheRecordIsHeard) {
  std::set<std::string> wanted;
  for (const auto& entry : heard().rounds) {
    const std::set<std::string> sounds = soundsOfRecord(entry);
    wanted.insert(sounds.begin(), sounds.end());
  }
  ASSERT_TRUE(wanted.contains("sound/card") && wanted.contains("sound/stand")) << "the rounds drew and stood";
  for (const std::string& name : wanted) {
    auto found = figures().effects.find(name);
    ASSERT_NE(found, figures().effects.end()) << name << " was never played";
    EXPECT_GT(found->second.count, found->second.buried) << name << " is never heard over the music";
  }
  // Every button pressed clicks: the autoplayer presses them as a player would.
  ASSERT_TRUE(figures().effects.contains("sound/click"));
}

TEST_F(TenRoundsHeard, aChangeOfMusicJumpsNoMoreThanTheMusicItself) {
  ASSERT_GT(figures().musicChanges, 0) << "the run goes from the lobby to the table";
  EXPECT_LE(figures().changeStep, figures().musicLargestStep) << mix_check::report(figures());
}

}  // namespace

namespace {

// The window's own sound device, a silent one that mixes at a real device's pace.
class WindowSound : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* before = std::getenv("SDL_AUDIODRIVER");
    if (before) driverBefore_ = before;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    runner.reset();
    if (driverBefore_) {
      setenv("SDL_AUDIODRIVER", driverBefore_->c_str(), 1);
    } else {
      unsetenv("SDL_AUDIODRIVER");
    }
  }
  void pushWindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(runner->window().sdlWindow());
    event.window.event = static_cast<Uint8>(id);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    for (int i = 0; i < 2; ++i) runner->step();
  }
  std::uint64_t mixedOver(int ms) {
    const std::uint64_t before = runner->mixer()->framesMixed();
    SDL_Delay(static_cast<Uint32>(ms));
    return runner->mixer()->framesMixed() - before;
  }

  testing_support::TempDir dir;
  std::ostringstream out;
  std::unique_ptr<razuzo::WindowRunner> runner;
  std::optional<std::string> driverBefore_;
};

TEST_F(WindowSound, pausesWhileTheWindowIsInTheBackgroundAndGoesOnWithIt) {
  razuzo::AppOptions options;
  options.seed = 3;
  options.dataDir = dir.path.string();
  options.maxFramesPerSecond = 1000;
  runner = std::make_unique<razuzo::WindowRunner>(options, out, std::make_unique<platform::ManualTimeSource>());
  ASSERT_TRUE(runner->openWindow()) << out.str();
  for (int i = 0; i < 3; ++i) runner->step();
  ASSERT_TRUE(runner->mixer() && runner->mixer()->isOpen());
  ASSERT_GT(mixedOver(100), 0u);
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(mixedOver(150), 0u) << "nothing is mixed in the background";
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  EXPECT_GT(mixedOver(150), 0u) << "the sound goes on with the window";
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  EXPECT_EQ(mixedOver(150), 0u);
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  EXPECT_GT(mixedOver(150), 0u);
}

// A first start: the music and the stings are made by a child process, which here takes its
// time; the effects do not wait for it.
TEST_F(WindowSound, theEffectsAreHeardWhileAnotherProcessStillMakesTheMusic) {
  const std::filesystem::path maker = dir.path / "maker.sh";
  std::ofstream(maker) << "#!/bin/sh\nexec sleep 60\n";
  std::filesystem::permissions(maker, std::filesystem::perms::owner_all);
  razuzo::AppOptions options;
  options.seed = 3;
  options.dataDir = (dir.path / "data").string();
  options.maxFramesPerSecond = 1000;
  runner = std::make_unique<razuzo::WindowRunner>(options, out, std::make_unique<platform::ManualTimeSource>());
  runner->makeSoundsApart(maker.string());
  ASSERT_TRUE(runner->openWindow()) << out.str();
  for (int i = 0; i < 3; ++i) runner->step();
  ASSERT_TRUE(runner->mixer() && runner->mixer()->isOpen()) << "the sound opens with the first frame";
  EXPECT_TRUE(runner->mixer()->bank()->waitFor("sound/click", 5.0));
  EXPECT_TRUE(runner->mixer()->bank()->waitFor("sound/chip", 5.0));
  for (int i = 0; i < 3; ++i) runner->step();
  EXPECT_EQ(runner->mixer()->bank()->find("music/lobby"), nullptr) << "the music is the other process's to make";
  EXPECT_EQ(runner->mixer()->streamedMusic(), "");

  // The lobby's piece is made (here, as the other process would) while that process goes on:
  // it is heard without waiting for the rest.
  std::vector<platform::synth::SoundRecipe> lobby;
  for (const auto& recipe : razuzo::content::soundRecipes()) {
    if (recipe.name == "music/lobby") lobby.push_back(recipe);
  }
  platform::synth::SoundBank elsewhere(lobby, platform::synth::kDefaultSoundFont,
                                       (dir.path / "data" / "sound").string());
  elsewhere.start();
  ASSERT_TRUE(elsewhere.waitFor("music/lobby", 120.0));
  for (int i = 0; i < 100 && runner->mixer()->streamedMusic().empty(); ++i) {
    SDL_Delay(20);
    runner->step();
  }
  EXPECT_EQ(runner->mixer()->streamedMusic(), "music/lobby");
}

}  // namespace
