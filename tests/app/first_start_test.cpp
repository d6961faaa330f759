// A first start of the game in a window, on an empty data folder: the graphics are probed and
// the sound font's sounds made in child processes, so neither the emulated OpenGL driver nor
// the synthesiser's memory ever enters the game's own process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

extern char** environ;

namespace {

const auto* const kDisplay = ::testing::AddGlobalTestEnvironment(new testing_support::VirtualDisplay);

std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A graphics driver's library among the process's mappings, or empty.
std::string driverLoaded(pid_t pid) {
  std::istringstream maps(fileText("/proc/" + std::to_string(pid) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    for (const char* driver : {"_dri.so", "libLLVM", "libGLX_mesa", "libgallium"}) {
      if (line.find(driver) != std::string::npos) return line;
    }
  }
  return {};
}

TEST(FirstStart, probesTheGraphicsAndMakesTheSoundsInProcessesOfTheirOwn) {
  testing_support::TempDir dir;
  const std::filesystem::path data = dir.path / "data";
  std::vector<std::string> args{RAZUZO_PROGRAM, "--data-dir", data.string(), "--autoplay", "--seed", "3"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device to play on: the sounds are made
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t game = 0;
  ASSERT_EQ(posix_spawn(&game, RAZUZO_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Until the sounds are all made, and a little after, as the game takes them in.
  const std::filesystem::path made = data / "sound" / "made-by";
  std::string driver;
  const auto start = std::chrono::steady_clock::now();
  auto last = start + std::chrono::seconds(120);
  bool seen = false;
  while (std::chrono::steady_clock::now() < last) {
    if (driver.empty()) driver = driverLoaded(game);
    if (!seen && std::filesystem::exists(made)) {
      seen = true;
      last = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(game, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  EXPECT_TRUE(WIFEXITED(status)) << "the game ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);

  EXPECT_EQ(driver, "") << "the game's own process loaded a graphics driver";
  // Xvfb's OpenGL is Mesa's, on the processor: the probe says so for the next start.
  EXPECT_EQ(fileText(data / "renderer"), "software\n");
  ASSERT_TRUE(std::filesystem::exists(made)) << "the sounds were not made";
  int music = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data / "sound")) {
    music += entry.path().filename().string().starts_with("music-") && entry.path().extension() == ".wav";
  }
  EXPECT_EQ(music, 2) << "the lobby's and the table's music";
}

}  // namespace
