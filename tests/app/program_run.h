#pragma once
// Runs the game's own program as a user would, and gives back what it said and how it ended:
// for tests of what no test inside the process can reach (a full disk, a file that is not
// the running user's to write).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace razuzo::testing {

struct ProgramRun {
  int status = -1;  // the exit status; -1 when the program did not exit by itself in time
  std::string out;
  std::string err;
};

struct ProgramConditions {
  // Bytes a file may grow to, as on a nearly full disk: writes past it fail.
  std::optional<rlim_t> fileSizeLimit;
  // Whether the signal a write past that limit raises is already ignored, or left to end the
  // program as `ulimit -f` in a shell leaves it.
  bool fileSizeSignalIgnored = true;
  // Run as "nobody" when the test runs as root, for whom no file is write-protected.
  bool asNobody = false;
  std::vector<std::pair<std::string, std::string>> environment;
  std::vector<std::string> unset;  // variables taken out of the environment
  int timeoutSeconds = 60;
};

inline ProgramRun runProgram(const std::vector<std::string>& args, const ProgramConditions& conditions = {}) {
  int out[2];
  int err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, STDIN_FILENO);
    for (const auto& [name, value] : conditions.environment) setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : conditions.unset) unsetenv(name.c_str());
    if (conditions.fileSizeLimit) {
      signal(SIGXFSZ, conditions.fileSizeSignalIgnored ? SIG_IGN : SIG_DFL);
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = *conditions.fileSizeLimit;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (conditions.asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  ProgramRun run;
  // Both pipes are read as they fill, so that a talkative program never blocks on a full one.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(conditions.timeoutSeconds);
  pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&run.out, &run.err};
  int openPipes = 2;
  bool late = false;
  while (openPipes > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      late = true;
      kill(child, SIGKILL);
      break;
    }
    if (poll(ends, 2, 100) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (ends[i].fd < 0 || !(ends[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(ends[i].fd);
        ends[i].fd = -1;
        --openPipes;
      }
    }
  }
  for (const pollfd& end : ends) {
    if (end.fd >= 0) close(end.fd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!late && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

}  // namespace razuzo::testing
