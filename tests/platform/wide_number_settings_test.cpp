// Whole numbers past 32 bits in the stored settings, and values that are no number at all.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Folder = testing_support::TempDir;

// Puts a store through one sequence of writes and reads by way of its interface, so the in-memory
// and the on-disk kind must answer alike. The steps overwrite one key, so a read of it answers for
// the latest write. The test then reopens the folder to see a wide value outlast the store that
// wrote it.
void expectWideNumbers(SettingsStore& store, const char* which) {
  // The first is 2147483648, one past the largest 32-bit int; cut to 32 bits, the last would read
  // 0, not the fallback 500.
  const std::vector<std::int64_t> values{1LL << 31, (1LL << 32) + 500, -(1LL << 40),
                                         std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t value : values) {
    store.setInt64("n", value);
    EXPECT_EQ(store.getInt64("n", 500), value) << which;
    EXPECT_EQ(store.getInt("n", 500), 500) << which << ": an int reader does not cut " << value;
  }
  store.setInt("n", -7);
  EXPECT_EQ(store.getInt64("n", 500), -7) << which;
  store.setInt64("n", 123);
  EXPECT_EQ(store.getInt("n", 500), 123) << which;
  EXPECT_EQ(store.getInt64("absent", 500), 500) << which;
  store.setString("n", "1000");
  // The fallback is for an absent key; a key that holds text gives nullopt instead.
  EXPECT_EQ(store.getInt64("n", 500), std::nullopt) << which << ": text is not a number";
  EXPECT_EQ(store.getInt("n", 500), 500) << which;
  EXPECT_EQ(store.getString("n", ""), "1000") << which;
}

TEST(SettingsStore, wholeNumbersKeepAll64BitsAndTextIsToldApartFromAbsence) {
  MemorySettingsStore memory;
  expectWideNumbers(memory, "memory");

  Folder folder;
  Log log;
  {
    // The scope ends this store before the folder is opened again.
    auto stored = openSettingsStore(folder.path.string(), log);
    expectWideNumbers(*stored, "sqlite");
    stored->setInt64("kept", (1LL << 32) + 500);
  }
  auto reopened = openSettingsStore(folder.path.string(), log);
  EXPECT_EQ(reopened->getInt64("kept", 0), (1LL << 32) + 500);
}

}  // namespace
