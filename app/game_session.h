#pragma once
// What every way of running the game shares: the engine on a time source, the stored
// settings and the log in the data folder, the seeds, the scenes, the hand history and the
// autoplay of the user's seat; and the end of a run, counted in rounds.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/app_options.h"
#include "app/data_folder_lock.h"
#include "app/hand_history.h"
#include "platform/engine.h"

namespace razuzo {

class GameSession {
 public:
  GameSession(const AppOptions& options, std::unique_ptr<platform::TimeSource> time, std::ostream& out);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // The exit status of a copy turned away because another runs on the same data folder.
  static constexpr int ALREADY_RUNNING_STATUS = 6;
  // The exit status of a copy that cannot keep a second one out of its data folder (or has
  // no data folder at all), and so does not use it.
  static constexpr int FOLDER_REFUSED_STATUS = 10;
  // The exit status of a run whose gold could not be written to the data folder.
  static constexpr int UNSAVED_STATUS = 8;

  // Why this run's gold is not being saved, in one line (the settings file cannot be opened,
  // or writes are refused); empty while all is well. Once writes land again the store has
  // nothing unsaved: engine().settings().hasUnsaved().
  const std::string& saveTrouble() const { return saveTrouble_; }
  // Called when the stored settings start refusing writes, with the line above (also said on
  // stderr): the window shows it. Trouble found while opening is in saveTrouble() from the start.
  std::function<void(const std::string& line)> onSaveTrouble;

  // Another copy of the game holds the data folder, or the folder cannot be guarded against
  // one: this session has opened neither the stored settings nor the log, and open() refuses.
  bool locked() const { return !lock_ || !lock_->held(); }
  // The one line that says so, and the exit status that goes with it.
  std::string lockRefusal() const;
  int refusalStatus() const { return lock_ && lock_->busy() ? ALREADY_RUNNING_STATUS : FOLDER_REFUSED_STATUS; }

  // Opens the hand history and the lobby; false (after saying why) when the data folder is
  // another copy's, its settings cannot be opened on a headless run given the folder, or the
  // history cannot be written.
  bool open();
  // Once a frame (a keep-alive object calls it): the hand history reads the new ledger
  // entries. False once the history file could not be written (said in one line); the run
  // then finishes.
  bool afterFrame();
  // The rounds asked for have ended, the autoplayed user has no gold and can get none, or
  // the hand history cannot be written.
  bool finished() const;
  // Prints the run's summary; returns the exit status: 0 when every round asked for was
  // played, every round's money added up and the gold was saved.
  int summarise(double wallSeconds, bool stoppedEarly);

  platform::Engine& engine() { return *engine_; }
  const HandHistory& history() const { return history_; }
  std::uint64_t seed() const { return seed_; }
  int rounds() const { return rounds_; }
  const std::string& dataDir() const { return dataDir_; }

 private:
  void printRound(const nlohmann::ordered_json& record);
  // A settings file that cannot be opened is explained in the log and on stderr, and left as
  // it is; headless with a data folder given, the run is refused.
  void openSettings();
  void writesFailing(const std::string& reason);

  AppOptions options_;
  std::ostream& out_;
  std::uint64_t seed_ = 0;
  int rounds_ = 0;  // 0: until the window closes
  std::string dataDir_;
  std::unique_ptr<DataFolderLock> lock_;
  std::unique_ptr<platform::Engine> engine_;
  HandHistory history_;
  int listener_ = 0;
  int visits_ = 0;
  bool historyFailed_ = false;
  bool outOfGold_ = false;
  bool settingsRefused_ = false;
  std::string saveTrouble_;
};

// The folder for the settings and the log when none is given: the platform's own, or empty
// when there is none (no home folder to keep it in).
std::string defaultDataDir();

}  // namespace razuzo
