#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/sqlite_settings_store.h"

namespace testing_support {

// Runs the writes on a store in a child process that is then killed: no destructor, no last
// write, as a player's kill leaves the folder.
inline void killedAfter(
    const std::string& path, const std::function<void(platform::SqliteSettingsStore&)>& writes,
    platform::SqliteSettingsStore::BesideWrites beside = platform::SqliteSettingsStore::BesideWrites::Written) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::Log log;
    platform::SqliteSettingsStore store(path, log);
    if (!store.keepAdditionsBeside(beside)) _exit(1);
    writes(store);
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was killed, not ended";
}

}  // namespace testing_support
