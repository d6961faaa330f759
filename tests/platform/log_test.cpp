// The log file beside the settings: whole lines, kept to its size while the game runs.

#include "platform/log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

TEST(LogFile, isMovedAsideOnceItPassesItsSizeWhileTheGameRunsAndNothingIsCut) {
  char pattern[] = "/tmp/razuzo-log-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string path = (dir / "razuzo.log").string();
  {
    platform::Log log;
    ASSERT_TRUE(log.openFile(path, 1000));
    for (int i = 0; i < 100; ++i) log.write("line " + std::to_string(i) + std::string(40, '.'));
  }
  EXPECT_LE(fs::file_size(path), 1000u + 50u);
  EXPECT_LE(fs::file_size(path + ".1"), 1000u + 50u);
  std::ifstream last(path);
  std::string line;
  std::string final;
  while (std::getline(last, line)) {
    EXPECT_TRUE(line.starts_with("line ")) << line;
    final = line;
  }
  EXPECT_EQ(final, "line 99" + std::string(40, '.'));
  fs::remove_all(dir);
}

std::string readAll(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

// Lines wait to be written together, yet none is lost: a line that must be on disk is there at
// once with all before it, a frame after the wait writes the rest, and so does the end; a kill
// takes at most what was written since the last of these.
TEST(LogFile, writesItsLinesTogetherAndLosesNoneThatMustBeOnDisk) {
  char pattern[] = "/tmp/razuzo-log-XXXXXX";
  const fs::path dir = mkdtemp(pattern);
  const std::string path = (dir / "razuzo.log").string();
  {
    platform::Log log;
    ASSERT_TRUE(log.openFile(path));
    log.write("a");
    log.writeNow("b: cannot write");
    EXPECT_EQ(readAll(path), "a\nb: cannot write\n");
    log.write("c");
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::Log::FLUSH_AFTER_MS + 10));
    log.flushIfDue();
    EXPECT_EQ(readAll(path), "a\nb: cannot write\nc\n");
    log.write("d");
  }
  EXPECT_EQ(readAll(path), "a\nb: cannot write\nc\nd\n") << "the end writes what waited";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::Log log;
    if (!log.openFile(path)) _exit(1);
    log.write("e");
    log.writeNow("f");
    log.write("g");
    kill(getpid(), SIGKILL);
  }
  waitpid(child, nullptr, 0);
  const std::string kept = "a\nb: cannot write\nc\nd\ne\nf\n";
  const std::string text = readAll(path);
  EXPECT_TRUE(text == kept || text == kept + "g\n") << text;
  fs::remove_all(dir);
}

}  // namespace
