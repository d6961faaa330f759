#include "app/game_session.h"

#include <SDL.h>

#include <filesystem>
#include <ostream>
#include <random>

#include <fmt/format.h>

#include "app/auto_player.h"
#include "platform/memory_settings_store.h"
#include "round/razuzo_manager.h"
#include "rules/collection_util.h"
#include "rules/money_text.h"
#include "shell/admod_manager.h"
#include "shell/lobby_scene.h"
#include "shell/scene_loader.h"
#include "shell/table_scene.h"
#include "table/panel_templates.h"

namespace razuzo {

namespace {

// Keeps the log beside the settings from growing without end.
void rotateLog(const std::filesystem::path& log) {
  std::error_code ignored;
  if (std::filesystem::file_size(log, ignored) > 4u * 1024 * 1024) {
    std::filesystem::rename(log, log.string() + ".1", ignored);
  }
}

}  // namespace

std::string defaultDataDir() {
  char* path = SDL_GetPrefPath("Razuzo", "razuzo");
  if (!path) return (std::filesystem::temp_directory_path() / "razuzo").string();
  std::string result = path;
  SDL_free(path);
  return result;
}

GameSession::GameSession(const AppOptions& options, std::unique_ptr<platform::TimeSource> time, std::ostream& out)
    : options_(options), out_(out) {
  seed_ = options.seed ? *options.seed : std::random_device{}();
  engine_ = std::make_unique<platform::Engine>(std::move(time));
  engine_->setScreenSize(options.width, options.height);
  platform::Log& log = engine_->log();
  log.setEchoToStderr(options.verbose);
  dataDir_ = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  // Before anything in the folder is opened: a copy turned away leaves it as it found it.
  lock_ = std::make_unique<DataFolderLock>(dataDir_);
  if (!lock_->busy()) {
    engine_->setSettings(platform::openSettingsStore(dataDir_, log));
    const auto logPath = std::filesystem::path(dataDir_) / "razuzo.log";
    rotateLog(logPath);
    log.openFile(logPath.string());
    if (!lock_->failure().empty()) log.write("data folder not guarded against a second copy: " + lock_->failure());
  }

  CollectionUtil::seed(seed_);
  engine_->random().seed(seed_ ^ 0x9E3779B97F4A7C15ull);

  engine_->registerScene(kTableSceneName, buildTableScene);
  engine_->registerScene(kLobbySceneName, buildLobbyScene);
  listener_ = engine_->addSceneLoadedListener([this](const std::string& name) {
    if (name != kTableSceneName || !RazuzoManager::Instance) return;
    history_.beginVisit();
    RazuzoManager::Instance->addObserver(&history_);
  });
  history_.onRound = [this](const nlohmann::ordered_json& record) { printRound(record); };
}

GameSession::~GameSession() {
  engine_->setRenderer(nullptr);
  engine_->removeSceneLoadedListener(listener_);
  engine_.reset();
}

void GameSession::printRound(const nlohmann::ordered_json& record) {
  if (options_.rounds > 50 || options_.headless) return;  // a short run shows its rounds
  const auto& seat = record["seats"][0];
  std::string cards, dealer;
  for (const auto& card : seat["cards"]) cards += card.get<std::string>() + " ";
  for (const auto& card : record["dealer"]["cards"]) dealer += card.get<std::string>() + " ";
  const int result = seat["result"].is_null() ? 0 : seat["result"].get<int>();
  out_ << fmt::format("round {:>3}: bet {:>8}  {}vs dealer {}-> {}  gold {}\n", record["round"].get<int>(),
                      MoneyText::full(seat["bet"].get<std::int64_t>()), cards, dealer,
                      result > 0 ? "win" : result < 0 ? "lose" : "draw",
                      MoneyText::full(seat["moneyEnd"].get<std::int64_t>()));
}

std::string GameSession::lockRefusal() const {
  const std::string holder = lock_->holder() > 0 ? fmt::format(" (process {})", lock_->holder()) : "";
  return fmt::format("razuzo: the game is already running on the data folder {}{}", dataDir_, holder);
}

bool GameSession::open() {
  if (locked()) {
    out_ << lockRefusal() << "\n";
    return false;
  }
  if (!history_.open(options_.roundLog)) {
    out_ << "cannot open the hand history " << options_.roundLog << "\n";
    return false;
  }
  rounds_ = options_.rounds;
  // The sound manager comes first: the table goes back to the lobby without it.
  buildAudioManager(engine_->createObject("audio"));
  // One advertising controller for the whole run. Nobody sits at an unattended run to close
  // an ad, so there its ads close by themselves.
  AdSettings ads;
  ads.failShare = options_.adsFill;
  ads.off = options_.noAds;
  if (options_.headless || options_.autoplay) ads.autoCloseSeconds = 0.5;
  buildAdvertising(*engine_, ads);
  if (options_.autoplay) {
    platform::GameObject& player = engine_->createObject("autoplay");
    player.setKeepAlive(true);
    player.addComponent<AutoPlayer>().onOutOfGold = [this] { outOfGold_ = true; };
  }
  engine_->loadSceneNow(kLobbySceneName);
  // From here on every change of scene fades, the lobby's and the table's alike.
  SceneLoader::installAsSceneChanger(*engine_);
  return true;
}

bool GameSession::finished() const { return outOfGold_ || (rounds_ > 0 && history_.roundsEnded() >= rounds_); }

int GameSession::summarise(double wallSeconds, bool stoppedEarly) {
  const double simulated = engine_->clock().realTime();
  out_ << fmt::format("rounds {} | game time {:.1f} s | wall {:.2f} s | {:.0f}x real time | seed {}\n",
                      history_.roundsEnded(), simulated, wallSeconds, wallSeconds > 0 ? simulated / wallSeconds : 0.0,
                      seed_);
  if (outOfGold_) {
    out_ << "the user ran out of gold and no free gold could be had\n";
    return 5;
  }
  if (stoppedEarly) {
    out_ << "the table stopped: it is waiting for the user" << (options_.autoplay ? "" : " (try --autoplay)") << "\n";
    return 3;
  }
  if (history_.auditFailures() > 0) {
    out_ << history_.auditFailures() << " rounds whose money did not add up\n";
    return 4;
  }
  return 0;
}

}  // namespace razuzo
