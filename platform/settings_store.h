#pragma once
// Stored settings: strings and ints by key, read with a default.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Log;

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::string getString(const std::string& key, const std::string& defaultValue) = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  virtual int getInt(const std::string& key, int defaultValue) = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  // A whole number of any size up to 64 bits: the default when the key is absent, nothing
  // when it holds something else (text, a fraction), so the caller can tell the two apart.
  // getInt gives its default for a number beyond an int rather than a cut one.
  virtual std::optional<std::int64_t> getInt64(const std::string& key, std::int64_t defaultValue) = 0;
  virtual void setInt64(const std::string& key, std::int64_t value) = 0;
  virtual bool hasKey(const std::string& key) = 0;
};

// Opens "settings.db" in dataDir. A folder that cannot be opened or written keeps the game
// running on settings held in memory, and says so in one log line.
std::unique_ptr<SettingsStore> openSettingsStore(const std::string& dataDir, Log& log);

}  // namespace platform
