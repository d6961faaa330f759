#include "app/game_session.h"

#include <SDL.h>

#include <filesystem>
#include <iostream>
#include <ostream>
#include <random>

#include <fmt/format.h>

#include "app/auto_player.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/memory_settings_store.h"
#include "round/comfort_settings.h"
#include "round/ledger_statistics.h"
#include "round/razuzo_manager.h"
#include "round/user_account.h"
#include "rules/collection_util.h"
#include "rules/fair_shuffle.h"
#include "rules/money_text.h"
#include "shell/admod_manager.h"
#include "shell/lobby_scene.h"
#include "shell/scene_loader.h"
#include "shell/statistics_panel.h"
#include "shell/table_scene.h"
#include "table/panels/panel_templates.h"

namespace razuzo {

namespace {

// Keeps the log beside the settings from growing without end, however long the run.
constexpr std::uintmax_t kLogBytes = 4u * 1024 * 1024;

// Reads the ledger's new entries into the hand history once a frame, however the frames are
// driven.
class HistoryReader : public platform::Component {
 public:
  GameSession* session = nullptr;
  HistoryReader() { receiveUpdates(); }
  void update() override {
    if (session) session->afterFrame();
  }
};

// Writes what the disk refused once a second of the engine's real time, so that a freed disk
// catches up without waiting for the game's next write. On the virtual clock of a headless
// run that is a second of the run's own time, however fast it goes; and it goes on while the
// table is paused.
class UnsavedRetry : public platform::Component {
 public:
  UnsavedRetry() { receiveUpdates(); }
  void update() override {
    // The store is asked once a second too, not every frame.
    const double now = engine().clock().realTime();
    if (now < next_) return;
    next_ = now + 1.0;
    platform::SettingsStore& settings = engine().settings();
    if (settings.hasUnsaved()) settings.retryUnsaved();
  }

 private:
  double next_ = 0.0;
};

}  // namespace

std::string defaultDataDir() {
  // Without a home the platform has no folder of the user's; one in the system's temporary
  // folder would be shared and predictable, open to links another user plants there.
  char* path = SDL_GetPrefPath("Razuzo", "razuzo");
  if (!path) return {};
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
  // Told what still waits when a scene goes, for one looking into a stall.
  engine_->setLogWaitingTasksAtSceneChange(options.verbose);
  dataDir_ = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
  // Before anything in the folder is opened: a copy turned away leaves it as it found it,
  // and so does one that could not keep a second copy out.
  if (!dataDir_.empty()) lock_ = std::make_unique<DataFolderLock>(dataDir_);
  if (lock_ && lock_->held()) {
    // The log first, so that whatever is wrong with the settings is told in it.
    const auto logPath = std::filesystem::path(dataDir_) / "razuzo.log";
    log.openFile(logPath.string(), kLogBytes);
    if (!options.settingsInMemory) openSettings();
  }

  CollectionUtil::seed(seed_);
  // Unless a seed was given, the shuffles' secrets come from the system's random source: the
  // printed seed replays the bots and delays, but nobody can work out a deck from it.
  if (!options.seed) FairShuffle::randomSecrets();
  engine_->random().seed(seed_ ^ 0x9E3779B97F4A7C15ull);

  engine_->registerScene(kTableSceneName, buildTableScene);
  engine_->registerScene(kLobbySceneName, buildLobbyScene);
  listener_ = engine_->addSceneLoadedListener([this](const std::string& name) {
    if (name != kTableSceneName || !RazuzoManager::Instance) return;
    history_.catchUp(engine_->settings());
    RoundJournal& journal = RazuzoManager::Instance->journal();
    journal.visit = ++visits_;
    journal.roundsBefore = history_.roundsEnded();
  });
  // A short run shows its rounds; a long one gives the history no listener to make them for.
  if (options_.rounds <= 50 && !options_.headless) {
    history_.onRound = [this](const nlohmann::ordered_json& record) { printRound(record); };
  }
}

GameSession::~GameSession() {
  engine_->setRenderer(nullptr);
  engine_->removeSceneLoadedListener(listener_);
  engine_.reset();
}

void GameSession::openSettings() {
  platform::Log& log = engine_->log();
  platform::OpenedSettings opened = platform::openSettingsFile(dataDir_, log);
  if (opened.store) {
    opened.store->onWritesFailing = [this](const std::string& reason) { writesFailing(reason); };
    engine_->setSettings(std::move(opened.store));
    return;
  }
  // The engine keeps its settings in memory. An unattended run told where to keep its gold
  // must not quietly keep it nowhere; a player at the window may play on, told so.
  settingsRefused_ = options_.headless && !options_.dataDir.empty();
  saveTrouble_ = fmt::format("cannot open the stored settings {} ({}); the file is left as it is{}", opened.path,
                             opened.failure, settingsRefused_ ? "" : " and this run's gold is kept in memory only");
  log.write(saveTrouble_);
  if (!options_.verbose) std::cerr << "razuzo: " << saveTrouble_ << "\n";
}

void GameSession::writesFailing(const std::string& reason) {
  saveTrouble_ = "gold is not being saved: " + reason + " (the game keeps trying)";
  std::cerr << "razuzo: " << saveTrouble_ << "\n";
  if (onSaveTrouble) onSaveTrouble(saveTrouble_);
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
                      result > 0   ? "win"
                      : result < 0 ? "lose"
                                   : "draw",
                      MoneyText::full(seat["moneyEnd"].get<std::int64_t>()));
}

std::string GameSession::lockRefusal() const {
  if (!lock_) {
    return "razuzo: no folder to keep the gold in (neither HOME nor XDG_DATA_HOME is set); give one with --data-dir "
           "FOLDER";
  }
  if (!lock_->busy()) {
    return fmt::format("razuzo: the data folder {} cannot be guarded against a second copy ({}); not started",
                       shownArgument(dataDir_, 256), shownArgument(lock_->failure(), 256));
  }
  const std::string holder = lock_->holder() > 0 ? fmt::format(" (process {})", lock_->holder()) : "";
  return fmt::format("razuzo: the game is already running on the data folder {}{}", shownArgument(dataDir_, 256),
                     holder);
}

bool GameSession::open() {
  if (locked()) {
    std::cerr << lockRefusal() << "\n";
    return false;
  }
  if (settingsRefused_) return false;  // said when the settings were opened
  if (!history_.open(options_.roundLog, engine_->settings())) {
    std::cerr << "razuzo: cannot open the hand history " << shownArgument(options_.roundLog, 256) << "\n";
    return false;
  }
  // Before anything else: a round the last run left in play is settled by the rules.
  if (const std::optional<UserAccount::Interrupted> last =
          UserAccount(engine_->settings(), engine_->log()).settleInterruptedRound()) {
    if (last->setAside) {
      out_ << "razuzo: your last round could not be read and was set aside; your gold is as it was before it\n";
    } else {
      out_ << "razuzo: your last round was settled: +" << MoneyText::full(last->credit) << " gold\n";
    }
  }
  history_.catchUp(engine_->settings());
  const std::optional<platform::LedgerRow> last = engine_->settings().lastLedgerRow();
  LedgerStatistics::sessionStart = last ? last->id : 0;
  StatisticsPanel::exportFolder = dataDir_;
  if (options_.speed > 0) ComfortSettings::speedOverride = options_.speed;
  rounds_ = options_.rounds;
  platform::GameObject& reader = engine_->createObject("hand_history");
  reader.setKeepAlive(true);
  reader.addComponent<HistoryReader>().session = this;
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
  platform::GameObject& retry = engine_->createObject("settings_retry");
  retry.setKeepAlive(true);
  retry.addComponent<UnsavedRetry>();
  engine_->loadSceneNow(kLobbySceneName);
  // From here on every change of scene fades, the lobby's and the table's alike.
  SceneLoader::installAsSceneChanger(*engine_);
  return true;
}

bool GameSession::afterFrame() {
  if (history_.catchUp(engine_->settings())) return true;
  if (!historyFailed_) out_ << "razuzo: cannot write the hand history " << options_.roundLog << "\n";
  historyFailed_ = true;
  return false;
}

bool GameSession::finished() const {
  return outOfGold_ || historyFailed_ || (rounds_ > 0 && history_.roundsEnded() >= rounds_);
}

int GameSession::summarise(double wallSeconds, bool stoppedEarly) {
  const double simulated = engine_->clock().realTime();
  out_ << fmt::format("rounds {} | game time {:.1f} s | wall {:.2f} s | {:.0f}x real time | seed {}\n",
                      history_.roundsEnded(), simulated, wallSeconds, wallSeconds > 0 ? simulated / wallSeconds : 0.0,
                      seed_);
  // A last try: the disk may have room again. Gold the run could not keep outweighs the rest.
  const bool saved = engine_->settings().saveBeforeExit();
  // What landed only now goes into the hand history too.
  afterFrame();
  if (!saved) {
    out_ << "razuzo: gold is not saved: this run's changes could not be written to "
         << (std::filesystem::path(dataDir_) / "settings.db").string() << "\n";
    return UNSAVED_STATUS;
  }
  if (outOfGold_) {
    out_ << "the user ran out of gold and no free gold could be had\n";
    return 5;
  }
  if (stoppedEarly) {
    out_ << "the table stopped: it is waiting for the user" << (options_.autoplay ? "" : " (try --autoplay)") << "\n";
    return 3;
  }
  if (historyFailed_) return 7;
  if (history_.auditFailures() > 0 || history_.chainBreaks() > 0) {
    out_ << history_.auditFailures() << " rounds whose money did not add up, " << history_.chainBreaks()
         << " ledger entries that did not start where the one before ended\n";
    return 4;
  }
  return 0;
}

}  // namespace razuzo
