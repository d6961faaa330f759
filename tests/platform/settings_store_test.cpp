#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log.h"
#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/razuzo-settings-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, ignored);
    fs::remove_all(path, ignored);
  }
};

TEST(SettingsStore, readsDefaultsAndKeepsValuesAcrossReopening) {
  TempDir dir;
  Log log;
  {
    auto store = openSettingsStore(dir.path.string(), log);
    EXPECT_EQ(store->getString("player.0", ""), "");
    EXPECT_EQ(store->getInt("key_money_req", 500), 500);
    store->setString("player.0", R"({"money":"1"})");
    store->setInt("Music", 0);
    EXPECT_EQ(store->getInt("player.0", 7), 7) << "a string is not an int";
  }
  auto reopened = openSettingsStore(dir.path.string(), log);
  EXPECT_EQ(reopened->getString("player.0", ""), R"({"money":"1"})");
  EXPECT_EQ(reopened->getInt("Music", 1), 0);
  EXPECT_TRUE(reopened->hasKey("Music"));
  EXPECT_FALSE(reopened->hasKey("key_dealer_id"));
}

TEST(SettingsStore, aFolderThatCannotBeWrittenFallsBackToMemoryWithOneLogLine) {
  TempDir dir;
  const fs::path blocker = dir.path / "file";
  { std::ofstream(blocker) << "x"; }
  Log log;
  log.startCapture();
  auto store = openSettingsStore((blocker / "data").string(), log);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("in memory"), std::string::npos);
  store->setInt("Music", 0);
  EXPECT_EQ(store->getInt("Music", 1), 0);
}

TEST(SettingsStore, aKilledWriterLeavesTheOldOrTheNewValue) {
  TempDir dir;
  const std::string dataDir = dir.path.string();
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Log childLog;
      SqliteSettingsStore store((dir.path / "settings.db").string(), childLog);
      for (int i = 0;; ++i) store.setString("player.0", "record-" + std::to_string(i) + std::string(200, 'x'));
    }
    usleep(20000 + round * 7000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    Log log;
    log.startCapture();
    auto store = openSettingsStore(dataDir, log);
    EXPECT_TRUE(log.lines().empty());
    const std::string value = store->getString("player.0", "absent");
    EXPECT_TRUE(value == "absent" || (value.rfind("record-", 0) == 0 && value.size() > 200)) << value;
  }
}

TEST(SettingsStore, memoryStoreKeepsTypesApart) {
  MemorySettingsStore store;
  store.setInt("a", 3);
  EXPECT_EQ(store.getString("a", "d"), "d");
  store.setString("a", "x");
  EXPECT_EQ(store.getInt("a", 9), 9);
  EXPECT_EQ(store.getString("a", "d"), "x");
}

}  // namespace
