// One copy of the game per data folder.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "app/data_folder_lock.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/window_runner.h"
#include "tests/app/program_run.h"
#include "tests/support/temp_dir.h"

using namespace razuzo;
namespace fs = std::filesystem;

namespace {

// Checks that a data folder serves one copy of the game at a time, and that a copy turned away
// leaves nothing of its own there. The first tests use the lock directly, within one process and
// against a forked child. Later ones go through sessions and both runners, matching the captured
// error text against a refusal pattern and comparing files before and after. The last tests cover
// the access rights of what the game creates, a log replaced by a link, and a start without a home
// folder.
std::string readAll(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Autoplay with two rounds lets a session finish without a player. The round log lies beside the
// data folder, not in it, so two sessions on one folder can have separate logs and a test can tell
// which of them was created.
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

// Used with regex_match, which must cover the whole text: since no part before the end admits a
// newline, a second line makes the match fail.
const std::regex kRefusal{"razuzo: the game is already running on the data folder [^\n]*\n"};
const std::regex kUnguarded{
    "razuzo: the data folder [^\n]* cannot be guarded against a second copy \\([^\n]+\\); not started\n"};

// What is said on standard error while it lives.
class StderrCapture {
 public:
  // said_ is declared before old_ and so is already built when its buffer is handed to std::cerr;
  // the exchange returns the previous buffer to keep.
  StderrCapture() : old_(std::cerr.rdbuf(said_.rdbuf())) {}
  // Runs before said_ is destroyed, so std::cerr is never left pointing at a dead buffer.
  ~StderrCapture() { std::cerr.rdbuf(old_); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  std::string str() const { return said_.str(); }

 private:
  std::ostringstream said_;
  std::streambuf* old_;
};

// A path that is missing or not a folder gives an empty list, which the case with a file in place
// of the folder relies on. Sorting is needed because directory iteration has no fixed order, and
// the lists are compared as a whole.
std::vector<std::string> filesIn(const fs::path& folder) {
  std::vector<std::string> names;
  if (!fs::is_directory(folder)) return names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// lstat looks at a link itself rather than its target. A missing path gives 0, which matches none
// of the expected modes, so a mode check also proves that the file exists.
unsigned modeOf(const fs::path& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(DataFolderLock, aSecondLockInTheSameProcessIsTurnedAwayUntilTheFirstLetsGo) {
  testing_support::TempDir dir;
  // Neither level exists yet, so taking the lock has to create both.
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
  // Tried after the second lock is gone, to show that destroying a lock that was turned away does
  // not release the one still held.
  DataFolderLock stillBusy(folder);
  EXPECT_TRUE(stillBusy.busy());
  // Destroying the holder frees the folder. stillBusy remains alive but never held the lock, so it
  // does not stand in the way of the third.
  first.reset();
  DataFolderLock third(folder);
  EXPECT_TRUE(third.held());
  EXPECT_TRUE(third.failure().empty());
}

TEST(DataFolderLock, aHolderKilledOutrightLeavesTheFolderFreeForTheNextStart) {
  testing_support::TempDir dir;
  const std::string folder = dir.file("data");
  // The child reports through this pipe once it has tried the lock, so the parent does not race
  // it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock lock(folder);
    const char said = lock.held() ? 'y' : 'n';
    [[maybe_unused]] const ssize_t wrote = write(ready[1], &said, 1);
    // The child must not leave this block, or it would run the rest of the test as a second
    // parent. The loop is there because pause() returns after a handled signal.
    for (;;) pause();
  }
  // With the parent's write end closed, a child that dies early makes the read return 0 instead of
  // blocking forever.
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
  // SIGKILL lets no destructor run, so the lock can only be freed by the system closing the
  // child's files. Waiting for the child makes sure that this has happened before the next lock is
  // tried.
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
  // The parent of this path is an ordinary file, so the folder cannot be created by any user, root
  // included.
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
  // Taken before the second session exists, so that any line it adds to the log would show up in
  // the comparison below.
  const std::string logBefore = readAll(data / "razuzo.log");

  std::ostringstream secondOut;
  StderrCapture said;
  GameSession second(optionsOn(dir, "second.jsonl"), std::make_unique<platform::ManualTimeSource>(1.0 / 64), secondOut);
  EXPECT_TRUE(second.locked());
  // The engine of a refused session can still be used, so a log line and a setting are written
  // through it on purpose; neither may reach the first copy's files.
  second.engine().log().write("written by the second copy");
  second.engine().settings().setString("player.0", "second copy");
  EXPECT_FALSE(second.open());
  EXPECT_EQ(secondOut.str(), "");
  EXPECT_TRUE(std::regex_match(said.str(), kRefusal)) << said.str();
  EXPECT_NE(said.str().find(data.string()), std::string::npos) << "names the folder";
  EXPECT_FALSE(fs::exists(dir.path / "second.jsonl"));
  EXPECT_EQ(readAll(data / "razuzo.log"), logBefore);
  EXPECT_NE(first.engine().settings().getString("player.0", ""), "second copy");

  EXPECT_FALSE(first.locked());
  // The limit of 38,400 frames turns a game that never finishes into a failed check instead of an
  // endless test.
  for (int frame = 0; frame < 64 * 600 && !first.finished(); ++frame) first.engine().frame();
  EXPECT_TRUE(first.finished()) << "the first copy plays on";
}

TEST(GameSession, bothRunnersTurnAwayASecondCopyWithTheirOwnStatusBeforeAnyWindowOrHistory) {
  testing_support::TempDir dir;
  DataFolderLock holder(dir.file("data"));
  ASSERT_TRUE(holder.held());
  {
    std::ostringstream out;
    StderrCapture said;
    HeadlessRunner runner(optionsOn(dir, "headless.jsonl"), out);
    EXPECT_EQ(runner.run(), GameSession::ALREADY_RUNNING_STATUS);
    EXPECT_TRUE(std::regex_match(said.str(), kRefusal)) << said.str();
  }
  {
    std::ostringstream out;
    WindowRunner runner(optionsOn(dir, "window.jsonl"), out);
    // Stops here if the window did open: the run would go on in real time.
    ASSERT_FALSE(runner.openWindow());
    // Capture begins after openWindow(), so the pattern has to match what run() says by itself.
    StderrCapture said;
    EXPECT_EQ(runner.run(), GameSession::ALREADY_RUNNING_STATUS);
    EXPECT_TRUE(std::regex_match(said.str(), kRefusal)) << said.str();
  }
  EXPECT_FALSE(fs::exists(dir.path / "headless.jsonl"));
  EXPECT_FALSE(fs::exists(dir.path / "window.jsonl"));
  // The holder created the folder, so its lock file is the only entry allowed; a log or settings
  // file from either runner would make the list longer.
  std::vector<std::string> inFolder;
  for (const auto& entry : fs::directory_iterator(dir.path / "data")) inFolder.push_back(entry.path().filename());
  EXPECT_EQ(inFolder, std::vector<std::string>{DataFolderLock::FILE_NAME});
}

// A folder the lock cannot guard is not used at all: with no lock, two copies would share
// one player's gold.
struct UnguardedCase {
  // Also becomes part of the test name, so it has to be unique and made of letters and digits
  // only.
  const char* name;
  // Receives a data folder that exists and is empty, and a file outside it that must keep its
  // text.
  std::function<void(const fs::path& data, const fs::path& outside)> prepare;
};

// googletest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const UnguardedCase& c, std::ostream* out) { *out << c.name; }

class Unguarded : public ::testing::TestWithParam<UnguardedCase> {};

TEST_P(Unguarded, theFolderIsRefusedInOneLineBeforeAnythingIsWrittenThere) {
  testing_support::TempDir dir;
  const fs::path data = dir.path / "data";
  fs::create_directories(data);
  const fs::path outside = dir.path / "mine.txt";
  { std::ofstream(outside) << "my own file\n"; }
  GetParam().prepare(data, outside);
  // Listed after the preparation, so whatever the case planted counts as already there.
  const std::vector<std::string> before = filesIn(data);
  std::ostringstream out;
  StderrCapture said;
  {
    // The inner scope destroys the runner before the checks, so anything written while closing
    // down would be seen too.
    HeadlessRunner runner(optionsOn(dir, "rounds.jsonl"), out);
    EXPECT_EQ(runner.run(), GameSession::FOLDER_REFUSED_STATUS);
  }
  EXPECT_TRUE(std::regex_match(said.str(), kUnguarded)) << said.str();
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(filesIn(data), before) << "no settings, no log";
  EXPECT_FALSE(fs::exists(dir.path / "rounds.jsonl"));
  EXPECT_EQ(readAll(outside), "my own file\n") << "a file the lock does not own is not written";
}

INSTANTIATE_TEST_SUITE_P(DataFolderLock, Unguarded,
                         ::testing::Values(UnguardedCase{"aFolderInPlaceOfTheLock",
                                                         [](const fs::path& data, const fs::path&) {
                                                           fs::create_directory(data / "razuzo.lock");
                                                         }},
                                           UnguardedCase{"aSymbolicLinkInPlaceOfTheLock",
                                                         [](const fs::path& data, const fs::path& outside) {
                                                           fs::create_symlink(outside, data / "razuzo.lock");
                                                         }},
                                           UnguardedCase{"aDanglingLinkInPlaceOfTheLock",
                                                         [](const fs::path& data, const fs::path& outside) {
                                                           // The target does not exist: an open that creates
                                                           // files and follows links would make mine.txt.new
                                                           // outside the folder.
                                                           fs::create_symlink(outside.string() + ".new",
                                                                              data / "razuzo.lock");
                                                         }},
                                           UnguardedCase{"aHardLinkInPlaceOfTheLock",
                                                         [](const fs::path& data, const fs::path& outside) {
                                                           // A hard link looks like an ordinary file, not a
                                                           // link; only its link count of two gives it away.
                                                           fs::create_hard_link(outside, data / "razuzo.lock");
                                                         }},
                                           UnguardedCase{
                                               "aLockFileOfAnotherUser",
                                               [](const fs::path& data, const fs::path&) {
                                                 std::ofstream(data / "razuzo.lock") << "1\n";
                                                 // Only root can give a file away; others find another user's file
                                                 // unopenable.
                                                 if (geteuid() == 0) {
                                                   ASSERT_EQ(chown((data / "razuzo.lock").c_str(), 65534, 65534), 0);
                                                 } else {
                                                   // Root ignores permission bits, which is why this
                                                   // way of making the file unopenable is kept for
                                                   // other users.
                                                   fs::permissions(data / "razuzo.lock", fs::perms::none);
                                                 }
                                               }},
                                           UnguardedCase{"aFileInPlaceOfTheFolder",
                                                         [](const fs::path& data, const fs::path&) {
                                                           // The removal works because the folder is still
                                                           // empty at this point.
                                                           fs::remove(data);
                                                           std::ofstream(data) << "x";
                                                         }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolder, whatTheGameMakesThereIsItsOwnersOnlyAndALinkedLogIsNotWrittenThrough) {
  testing_support::TempDir dir;
  const fs::path planted = dir.path / "target.txt";
  { std::ofstream(planted) << "keep\n"; }
  // A new folder: every part the game makes is the owner's alone.
  {
    std::ostringstream out;
    GameSession session(optionsOn(dir, "rounds.jsonl"), std::make_unique<platform::ManualTimeSource>(1.0 / 64), out);
    ASSERT_TRUE(session.open());
    // Playing to the end and closing the session comes before the modes are read, so files created
    // late are included.
    for (int frame = 0; frame < 64 * 600 && !session.finished(); ++frame) session.engine().frame();
  }
  const fs::path data = dir.path / "data";
  EXPECT_EQ(modeOf(data), 0700u);
  for (const char* name : {"razuzo.lock", "razuzo.log", "settings.db"}) EXPECT_EQ(modeOf(data / name), 0600u) << name;
  // A log that is a link is not followed.
  fs::remove(data / "razuzo.log");
  fs::create_symlink(planted, data / "razuzo.log");
  {
    std::ostringstream out;
    GameSession session(optionsOn(dir, "rounds.jsonl"), std::make_unique<platform::ManualTimeSource>(1.0 / 64), out);
    // Unlike a link in place of the lock, a linked log does not stop the session from opening;
    // only the target must stay untouched.
    ASSERT_TRUE(session.open());
    session.engine().log().write("a line for the log");
  }
  // Read after the session has closed, so a line held back in a buffer would have been written by
  // now.
  EXPECT_EQ(readAll(planted), "keep\n");
}

TEST(DataFolder, withoutAHomeTheGameSaysHowToGiveAFolderAndStartsNothing) {
  testing_support::TempDir dir;
  // TMPDIR points at the test's own folder, so a fallback to temporary storage would leave traces
  // where the last check looks.
  const razuzo::testing::ProgramRun run =
      razuzo::testing::runProgram({RAZUZO_PROGRAM, "--headless", "--autoplay", "--rounds", "1"},
                                  {.environment = {{"TMPDIR", dir.path.string()}}, .unset = {"HOME", "XDG_DATA_HOME"}});
  EXPECT_EQ(run.status, GameSession::FOLDER_REFUSED_STATUS) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("--data-dir"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(dir.path)) << "nothing in the temporary folder";
}

}  // namespace
