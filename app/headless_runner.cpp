#include "app/headless_runner.h"

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <random>

#include <fmt/format.h>

#include "app/auto_player.h"
#include "app/lobby_stand_in.h"
#include "platform/memory_settings_store.h"
#include "round/razuzo_manager.h"
#include "rules/collection_util.h"
#include "rules/money_text.h"
#include "shell/table_scene.h"
#include "table/panel_templates.h"

namespace razuzo {

namespace {

std::string defaultDataDir() {
  // The same folder the window build will use for its settings.
  char* path = SDL_GetPrefPath("Razuzo", "razuzo");
  if (!path) return (std::filesystem::temp_directory_path() / "razuzo").string();
  std::string result = path;
  SDL_free(path);
  return result;
}

// Keeps the log beside the settings from growing without end.
void rotateLog(const std::filesystem::path& log) {
  std::error_code ignored;
  if (std::filesystem::file_size(log, ignored) > 4u * 1024 * 1024) {
    std::filesystem::rename(log, log.string() + ".1", ignored);
  }
}

}  // namespace

HeadlessRunner::HeadlessRunner(const AppOptions& options, std::ostream& out) : options_(options), out_(out) {
  seed_ = options.seed ? *options.seed : std::random_device{}();
  engine_ = std::make_unique<platform::Engine>(std::make_unique<platform::ManualTimeSource>(options.frameStep));
  engine_->setScreenSize(options.width, options.height);
  platform::Log& log = engine_->log();
  log.setEchoToStderr(options.verbose);
  const std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  engine_->setSettings(platform::openSettingsStore(dataDir, log));
  const auto logPath = std::filesystem::path(dataDir) / "razuzo.log";
  rotateLog(logPath);
  log.openFile(logPath.string());

  CollectionUtil::seed(seed_);
  engine_->random().seed(seed_ ^ 0x9E3779B97F4A7C15ull);

  engine_->registerScene(kTableSceneName, buildTableScene);
  engine_->registerScene("lobby", buildLobbyStandIn);
  listener_ = engine_->addSceneLoadedListener([this](const std::string& name) {
    if (name != kTableSceneName || !RazuzoManager::Instance) return;
    history_.beginVisit();
    RazuzoManager::Instance->addObserver(&history_);
    if (options_.autoplay) engine_->createObject("autoplay").addComponent<AutoPlayer>();
  });
  history_.onRound = [this](const nlohmann::ordered_json& record) { printRound(record); };
}

HeadlessRunner::~HeadlessRunner() {
  engine_->setRenderer(nullptr);
  engine_->removeSceneLoadedListener(listener_);
  engine_.reset();
}

void HeadlessRunner::printRound(const nlohmann::ordered_json& record) {
  if (options_.rounds > 50 || options_.headless) return;  // the short demo shows its rounds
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

int HeadlessRunner::run() {
  if (!history_.open(options_.roundLog)) {
    out_ << "cannot open the hand history " << options_.roundLog << "\n";
    return 2;
  }
  const int rounds = options_.rounds > 0 ? options_.rounds : 10;
  if (!options_.screenshotDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options_.screenshotDir, error);
    if (error) {
      out_ << "cannot make the screenshot folder " << options_.screenshotDir << ": " << error.message() << "\n";
      return 2;
    }
    shooter_ = std::make_unique<FrameShooter>(options_.screenshotDir, options_.screenshotEvery, options_.width,
                                              options_.height);
    engine_->setRenderer(shooter_.get());
  }
  // The sound manager comes first, as the lobby makes it before it opens the table.
  buildAudioManager(engine_->createObject("audio"));
  const auto wallStart = std::chrono::steady_clock::now();
  engine_->loadSceneNow(kTableSceneName);
  // A round takes well under five minutes of table time; a table that goes quiet for longer
  // is waiting for a user who is not there.
  const double limit = 300.0 * rounds + 60.0;
  platform::Clock& clock = engine_->clock();
  while (history_.roundsEnded() < rounds && clock.realTime() < limit) engine_->frame();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  const double simulated = clock.realTime();
  out_ << fmt::format("rounds {} | game time {:.1f} s | wall {:.2f} s | {:.0f}x real time | seed {}\n",
                      history_.roundsEnded(), simulated, wall, wall > 0 ? simulated / wall : 0.0, seed_);
  if (shooter_) {
    engine_->setRenderer(nullptr);
    out_ << fmt::format("screenshots {} ({}x{}) in {}\n", shooter_->written(), options_.width, options_.height,
                        options_.screenshotDir);
    if (shooter_->failed()) {
      out_ << "a screenshot could not be written\n";
      return 2;
    }
  }
  if (history_.roundsEnded() < rounds) {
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
