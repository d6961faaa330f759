// One copy of the game per data folder.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/data_folder_lock.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/window_runner.h"
#include "tests/support/temp_dir.h"

using namespace razuzo;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

AppOptions optionsOn(const testing_support::TempDir& dir, const std::string& roundLog) {
  AppOptions options;
  options.headless = true;
  options.autoplay = true;
  options.rounds = 2;
  options.seed = 1;
  options.dataDir = dir.file("data");
  options.roundLog = dir.file(roundLog);
  return options;
}

const std::regex kRefusal{"razuzo: the game is already running on the data folder [^\n]*\n"};

TEST(DataFolderLock, aSecondLockInTheSameProcessIsTurnedAwayUntilTheFirstLetsGo) {
  testing_support::TempDir dir;
  const std::string folder = dir.file("new/folder");
  auto first = std::make_unique<DataFolderLock>(folder);
  ASSERT_TRUE(first->held()) << first->failure();
  {
    // flock belongs to the open file, not the process: a second open conflicts too.
    DataFolderLock second(folder);
    EXPECT_TRUE(second.busy());
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.holder(), getpid());
  }
  EXPECT_TRUE(first->held()) << "a copy turned away does not disturb the holder";
  DataFolderLock stillBusy(folder);
  EXPECT_TRUE(stillBusy.busy());
  first.reset();
  DataFolderLock third(folder);
  EXPECT_TRUE(third.held());
  EXPECT_TRUE(third.failure().empty());
}

TEST(DataFolderLock, aHolderKilledOutrightLeavesTheFolderFreeForTheNextStart) {
  testing_support::TempDir dir;
  const std::string folder = dir.file("data");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock lock(folder);
    const char said = lock.held() ? 'y' : 'n';
    [[maybe_unused]] const ssize_t wrote = write(ready[1], &said, 1);
    for (;;) pause();
  }
  close(ready[1]);
  char said = 0;
  ASSERT_EQ(read(ready[0], &said, 1), 1);
  close(ready[0]);
  EXPECT_EQ(said, 'y');
  {
    DataFolderLock whileAlive(folder);
    EXPECT_TRUE(whileAlive.busy());
    EXPECT_EQ(whileAlive.holder(), child);
  }
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));
  DataFolderLock next(folder);
  EXPECT_TRUE(next.held()) << next.failure();
  EXPECT_EQ(next.holder(), 0) << "the holder's own process number is only read by those turned away";
}

TEST(DataFolderLock, aFolderThatCannotBeMadeIsAFailureNotABusyFolder) {
  testing_support::TempDir dir;
  { std::ofstream(dir.file("file")) << "x"; }
  DataFolderLock lock(dir.file("file/data"));
  EXPECT_FALSE(lock.busy());
  EXPECT_FALSE(lock.held());
  EXPECT_NE(lock.failure(), "");
}

TEST(GameSession, aSecondSessionOnAHeldFolderOpensNothingThereAndRefusesInOneLine) {
  testing_support::TempDir dir;
  std::ostringstream firstOut;
  GameSession first(optionsOn(dir, "first.jsonl"), std::make_unique<platform::ManualTimeSource>(1.0 / 64), firstOut);
  ASSERT_FALSE(first.locked());
  ASSERT_TRUE(first.open());
  const fs::path data = dir.path / "data";
  const std::string logBefore = readAll(data / "razuzo.log");

  std::ostringstream secondOut;
  GameSession second(optionsOn(dir, "second.jsonl"), std::make_unique<platform::ManualTimeSource>(1.0 / 64),
                     secondOut);
  EXPECT_TRUE(second.locked());
  second.engine().log().write("written by the second copy");
  second.engine().settings().setString("player.0", "second copy");
  EXPECT_FALSE(second.open());
  EXPECT_TRUE(std::regex_match(secondOut.str(), kRefusal)) << secondOut.str();
  EXPECT_NE(secondOut.str().find(data.string()), std::string::npos) << "names the folder";
  EXPECT_FALSE(fs::exists(dir.path / "second.jsonl"));
  EXPECT_EQ(readAll(data / "razuzo.log"), logBefore);
  EXPECT_NE(first.engine().settings().getString("player.0", ""), "second copy");

  EXPECT_FALSE(first.locked());
  for (int frame = 0; frame < 64 * 600 && !first.finished(); ++frame) first.engine().frame();
  EXPECT_TRUE(first.finished()) << "the first copy plays on";
}

TEST(GameSession, bothRunnersTurnAwayASecondCopyWithTheirOwnStatusBeforeAnyWindowOrHistory) {
  testing_support::TempDir dir;
  DataFolderLock holder(dir.file("data"));
  ASSERT_TRUE(holder.held());
  {
    std::ostringstream out;
    HeadlessRunner runner(optionsOn(dir, "headless.jsonl"), out);
    EXPECT_EQ(runner.run(), GameSession::ALREADY_RUNNING_STATUS);
    EXPECT_TRUE(std::regex_match(out.str(), kRefusal)) << out.str();
  }
  {
    std::ostringstream out;
    WindowRunner runner(optionsOn(dir, "window.jsonl"), out);
    // Stops here if the window did open: the run would go on in real time.
    ASSERT_FALSE(runner.openWindow());
    EXPECT_EQ(runner.run(), GameSession::ALREADY_RUNNING_STATUS);
    EXPECT_TRUE(std::regex_match(out.str(), kRefusal)) << out.str();
  }
  EXPECT_FALSE(fs::exists(dir.path / "headless.jsonl"));
  EXPECT_FALSE(fs::exists(dir.path / "window.jsonl"));
  std::vector<std::string> inFolder;
  for (const auto& entry : fs::directory_iterator(dir.path / "data")) inFolder.push_back(entry.path().filename());
  EXPECT_EQ(inFolder, std::vector<std::string>{DataFolderLock::FILE_NAME});
}

}  // namespace
