/*
 * Holds settings in a map from key to either text or a 64-bit integer, and ledger rows in a
 * separate list. The int and int64 calls share the integer form, so a value written through one
 * can be read through the other if it fits. commit applies a batch in a fixed order, texts,
 * appends, then the ledger row, which ledgerAfter and lastLedgerRow read back.
 */
#include "platform/memory_settings_store.h"

#include <limits>

namespace platform {

std::string MemorySettingsStore::getString(const std::string& key, const std::string& defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : defaultValue;
}

void MemorySettingsStore::setString(const std::string& key, const std::string& value) { values_[key] = value; }

int MemorySettingsStore::getInt(const std::string& key, int defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* number = std::get_if<std::int64_t>(&it->second);
  // With a 32-bit int, a stored 3000000000 does not fit, so the default comes back instead of a
  // wrapped number.
  if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
    return defaultValue;
  }
  return static_cast<int>(*number);
}

void MemorySettingsStore::setInt(const std::string& key, int value) { values_[key] = std::int64_t{value}; }

// A missing key gives the default, but a key holding text gives nullopt, so callers can tell the
// two apart.
std::optional<std::int64_t> MemorySettingsStore::getInt64(const std::string& key, std::int64_t defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* number = std::get_if<std::int64_t>(&it->second);
  return number ? std::optional<std::int64_t>(*number) : std::nullopt;
}

void MemorySettingsStore::setInt64(const std::string& key, std::int64_t value) { values_[key] = value; }

StoredText MemorySettingsStore::readText(const std::string& key) {
  auto it = values_.find(key);
  if (it == values_.end()) return {};
  if (const auto* text = std::get_if<std::string>(&it->second)) return {StoredText::State::Text, *text};
  return {StoredText::State::WrongType, std::to_string(std::get<std::int64_t>(it->second))};
}

bool MemorySettingsStore::commit(const StoreChange& change) {
  for (const auto& [key, value] : change.texts) {
    if (value) {
      values_[key] = *value;
    } else {
      values_.erase(key);
    }
  }
  for (const auto& [key, tail] : change.appends) {
    // A missing key is created here as empty text, the variant's first alternative, so the tail
    // becomes the whole value.
    auto& value = values_[key];
    if (auto* text = std::get_if<std::string>(&value)) {
      *text += tail;
    } else {
      // A number followed by text reads as text, as SQLite joins them.
      value = std::to_string(std::get<std::int64_t>(value)) + tail;
    }
  }
  if (change.ledger) {
    LedgerRow row = *change.ledger;
    // The id passed in is replaced: ids start at 1 and rise by one.
    row.id = ledger_.empty() ? 1 : ledger_.back().id + 1;
    ledger_.push_back(std::move(row));
  }
  return true;
}

std::vector<LedgerRow> MemorySettingsStore::ledgerAfter(std::int64_t afterId, std::size_t limit) {
  std::vector<LedgerRow> rows;
  // Ids rise along the list, so stopping at the limit keeps the oldest matches.
  for (const LedgerRow& row : ledger_) {
    if (rows.size() >= limit) break;
    if (row.id > afterId) rows.push_back(row);
  }
  return rows;
}

std::optional<LedgerRow> MemorySettingsStore::lastLedgerRow() {
  if (ledger_.empty()) return std::nullopt;
  return ledger_.back();
}

}  // namespace platform
