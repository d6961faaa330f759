#pragma once

#include <memory>
#include <string>

#include "platform/memory_settings_store.h"
#include "platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Log;

// One key-value table in an SQLite file. Every write is its own committed transaction, so a
// process killed at any moment leaves the old or the new value, and two running copies of
// the game cannot corrupt the file.
class SqliteSettingsStore : public SettingsStore {
 public:
  // Throws std::runtime_error when the file cannot be opened or written.
  SqliteSettingsStore(const std::string& path, Log& log);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  std::string getString(const std::string& key, const std::string& defaultValue) override;
  void setString(const std::string& key, const std::string& value) override;
  int getInt(const std::string& key, int defaultValue) override;
  void setInt(const std::string& key, int value) override;
  std::optional<std::int64_t> getInt64(const std::string& key, std::int64_t defaultValue) override;
  void setInt64(const std::string& key, std::int64_t value) override;
  bool hasKey(const std::string& key) override;

 private:
  void exec(const char* sql);
  bool writeFailed(int rc, const std::string& key);

  Log& log_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // A write the disk refused is kept here, so the running game still sees it.
  MemorySettingsStore unsaved_;
  bool reportedWriteFailure_ = false;
};

}  // namespace platform
