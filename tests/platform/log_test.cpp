// The log file beside the settings: whole lines, kept to its size while the game runs.

#include "platform/log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
