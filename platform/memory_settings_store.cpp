#include "platform/memory_settings_store.h"

namespace platform {

std::string MemorySettingsStore::getString(const std::string& key, const std::string& defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : defaultValue;
}

void MemorySettingsStore::setString(const std::string& key, const std::string& value) {
  values_[key] = value;
}

int MemorySettingsStore::getInt(const std::string& key, int defaultValue) {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* number = std::get_if<int>(&it->second);
  return number ? *number : defaultValue;
}

void MemorySettingsStore::setInt(const std::string& key, int value) { values_[key] = value; }

}  // namespace platform
