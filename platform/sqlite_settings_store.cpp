#include "platform/sqlite_settings_store.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "platform/log.h"

namespace platform {

namespace {

class Statement {
 public:
  Statement(sqlite3_stmt* stmt, const std::string& key) : stmt_(stmt) {
    sqlite3_bind_text(stmt_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  }
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace

SqliteSettingsStore::SqliteSettingsStore(const std::string& path, Log& log) : log_(log) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error(reason);
  }
  try {
    sqlite3_busy_timeout(db_, 5000);
    // The write-ahead log commits by appending, so a killed process leaves the old value or
    // the new one; NORMAL sync is enough for that and keeps a write well under a millisecond.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)");
    // Opening does not prove we may write: take the write lock once.
    exec("BEGIN IMMEDIATE");
    exec("COMMIT");
    if (sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE key = ?1", -1, &select_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_,
                           "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
      throw std::runtime_error(sqlite3_errmsg(db_));
    }
  } catch (...) {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_close(db_);
    throw;
  }
}

SqliteSettingsStore::~SqliteSettingsStore() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

void SqliteSettingsStore::exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string reason = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error(reason);
  }
}

std::string SqliteSettingsStore::getString(const std::string& key, const std::string& defaultValue) {
  if (unsaved_.hasKey(key)) return unsaved_.getString(key, defaultValue);
  Statement query(select_, key);
  if (sqlite3_step(query.get()) != SQLITE_ROW || sqlite3_column_type(query.get(), 0) != SQLITE_TEXT) {
    return defaultValue;
  }
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(query.get(), 0)));
}

int SqliteSettingsStore::getInt(const std::string& key, int defaultValue) {
  if (unsaved_.hasKey(key)) return unsaved_.getInt(key, defaultValue);
  const std::optional<std::int64_t> number = getInt64(key, defaultValue);
  if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
    return defaultValue;
  }
  return static_cast<int>(*number);
}

std::optional<std::int64_t> SqliteSettingsStore::getInt64(const std::string& key, std::int64_t defaultValue) {
  if (unsaved_.hasKey(key)) return unsaved_.getInt64(key, defaultValue);
  Statement query(select_, key);
  if (sqlite3_step(query.get()) != SQLITE_ROW) return defaultValue;
  if (sqlite3_column_type(query.get(), 0) != SQLITE_INTEGER) return std::nullopt;
  return static_cast<std::int64_t>(sqlite3_column_int64(query.get(), 0));
}

bool SqliteSettingsStore::hasKey(const std::string& key) {
  if (unsaved_.hasKey(key)) return true;
  Statement query(select_, key);
  return sqlite3_step(query.get()) == SQLITE_ROW;
}

void SqliteSettingsStore::setString(const std::string& key, const std::string& value) {
  Statement write(upsert_, key);
  sqlite3_bind_text(write.get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  if (writeFailed(sqlite3_step(write.get()), key)) unsaved_.setString(key, value);
}

void SqliteSettingsStore::setInt(const std::string& key, int value) {
  Statement write(upsert_, key);
  sqlite3_bind_int(write.get(), 2, value);
  if (writeFailed(sqlite3_step(write.get()), key)) unsaved_.setInt(key, value);
}

void SqliteSettingsStore::setInt64(const std::string& key, std::int64_t value) {
  Statement write(upsert_, key);
  sqlite3_bind_int64(write.get(), 2, static_cast<sqlite3_int64>(value));
  if (writeFailed(sqlite3_step(write.get()), key)) unsaved_.setInt64(key, value);
}

bool SqliteSettingsStore::writeFailed(int rc, const std::string& key) {
  if (rc == SQLITE_DONE) return false;
  if (!reportedWriteFailure_) {
    reportedWriteFailure_ = true;
    log_.write("stored settings: cannot write \"" + key + "\" (" + sqlite3_errmsg(db_) +
               "); keeping unsaved settings in memory");
  }
  return true;
}

std::unique_ptr<SettingsStore> openSettingsStore(const std::string& dataDir, Log& log) {
  const std::filesystem::path path = std::filesystem::path(dataDir) / "settings.db";
  try {
    std::error_code ignored;
    std::filesystem::create_directories(dataDir, ignored);
    return std::make_unique<SqliteSettingsStore>(path.string(), log);
  } catch (const std::exception& error) {
    log.write("stored settings: cannot use " + path.string() + " (" + error.what() +
              "); settings are kept in memory for this run");
    return std::make_unique<MemorySettingsStore>();
  }
}

}  // namespace platform
