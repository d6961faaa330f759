#pragma once
// The platform log: single plain lines, to stderr, a file beside the settings, and any
// capture a test installs.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void write(std::string_view line);

  void setEchoToStderr(bool echo) { echoToStderr_ = echo; }
  // Appends to the file, opened without following a link and created for its owner only;
  // returns false (and keeps logging elsewhere) when it cannot be opened. With keepBytes, a
  // file grown past that many bytes is moved aside to "<path>.1" (the one before dropped) and
  // begun again, at the start and while the game runs.
  bool openFile(const std::string& path, std::uintmax_t keepBytes = 0);
  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

  // Keeps every line from now on in memory; tests read them with lines().
  void startCapture() {
    capturing_ = true;
    captured_.clear();
  }
  const std::vector<std::string>& lines() const { return captured_; }
  bool contains(std::string_view line) const;
  std::size_t count(std::string_view line) const;

 private:
  bool echoToStderr_ = false;
  bool capturing_ = false;
  bool reopen();

  std::FILE* file_ = nullptr;
  std::string path_;
  std::uintmax_t keepBytes_ = 0;
  std::uintmax_t fileBytes_ = 0;
  std::vector<std::string> captured_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSinkId_ = 1;
};

}  // namespace platform
