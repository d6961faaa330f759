/*
 * An in-memory SettingsStore over two containers, one for keyed values and one for ledger rows,
 * with erase and empty added to the interface's overrides.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/settings_store.h"

namespace platform {

// Settings that last only as long as the process: tests, and a data folder we cannot use.
class MemorySettingsStore : public SettingsStore {
 public:
  std::string getString(const std::string& key, const std::string& defaultValue) override;
  void setString(const std::string& key, const std::string& value) override;
  int getInt(const std::string& key, int defaultValue) override;
  void setInt(const std::string& key, int value) override;
  std::optional<std::int64_t> getInt64(const std::string& key, std::int64_t defaultValue) override;
  void setInt64(const std::string& key, std::int64_t value) override;
  bool hasKey(const std::string& key) override { return values_.contains(key); }
  StoredText readText(const std::string& key) override;
  bool commit(const StoreChange& change) override;
  std::vector<LedgerRow> ledgerAfter(std::int64_t afterId, std::size_t limit) override;
  std::optional<LedgerRow> lastLedgerRow() override;

  void erase(const std::string& key) { values_.erase(key); }
  // Ledger rows count too, so erasing the last key does not make a store with a ledger empty.
  bool empty() const { return values_.empty() && ledger_.empty(); }

 private:
  // Text must stay the first alternative: commit appends through operator[], which gives a new key
  // an empty string.
  std::map<std::string, std::variant<std::string, std::int64_t>> values_;
  // In rising id order; commit numbers a new row from the last one.
  std::vector<LedgerRow> ledger_;
};

}  // namespace platform
