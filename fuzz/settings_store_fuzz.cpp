// The settings file, whatever bytes stand in it: the store opens it (or keeps the settings in
// memory), reads the player's record and a few settings, and takes one write, without a
// fault; the write then reads back, whether the disk took it or it is held in memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "rules/const.h"
#include "rules/user.h"

namespace {

namespace fs = std::filesystem;
using razuzo::Const;
using razuzo_fuzz::require;

// One data folder for the whole run, removed at exit.
class DataFolder {
 public:
  DataFolder() : path_(fs::temp_directory_path() / ("razuzo-settings-fuzz-" + std::to_string(::getpid()))) {}
  ~DataFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;

  // The folder holding nothing but a settings.db of these bytes: no write-ahead log or
  // journal left by an earlier input may speak for this one.
  std::string holding(const std::uint8_t* data, std::size_t size) const {
    fs::remove_all(path_);
    fs::create_directories(path_);
    std::ofstream(path_ / "settings.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path_.string();
  }

 private:
  fs::path path_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const DataFolder folder;
  platform::Log log;  // no file and no echo: its lines go nowhere
  const std::unique_ptr<platform::SettingsStore> store = platform::openSettingsStore(folder.holding(data, size), log);
  require(store != nullptr, "no store, not even one in memory");

  // What the game reads as it starts.
  const std::string recordKey = Const::keyPlayer(0);
  const platform::StoredText record = store->readText(recordKey);
  if (record.state == platform::StoredText::State::Text) (void)razuzo::User::fromStoredText(record.text);
  (void)store->getString(recordKey, Const::USER_DUMMY);
  (void)store->getInt(Const::KEY_MUSIC, 1);
  (void)store->getInt(Const::KEY_BG_SETTING, 0);
  (void)store->getInt64(Const::KEY_MONEY_REQ, 0);
  (void)store->hasKey(Const::KEY_DEALER_PLAYER_ID);
  (void)store->ledgerAfter(0, 8);
  const std::optional<platform::LedgerRow> last = store->lastLedgerRow();

  // One write, as a settled round makes it: the record and its ledger row together.
  razuzo::User user;
  user.userName = "fuzz";
  user.money = 10000;
  const std::string written = user.toJson();
  platform::StoreChange change;
  change.texts.emplace_back(recordKey, written);
  change.ledger = platform::LedgerRow{0, last ? last->moneyEnd : 0, user.money, R"({"reason":"fuzz"})"};
  (void)store->commit(change);

  const platform::StoredText readBack = store->readText(recordKey);
  require(readBack.state == platform::StoredText::State::Text && readBack.text == written,
          "the record just written reads back as something else");
  require(store->getString(recordKey, "") == written, "getString disagrees with readText on the record just written");
  return 0;
}
