#pragma once
// The platform log: single plain lines, to stderr, a file beside the settings, and any
// capture a test installs.

#include <cstdint>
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

  // The line goes to stderr and the captures at once, and to the file with the next flush: a
  // line a frame would otherwise cost a system call each.
  void write(std::string_view line);
  // A line that must be on disk at once (a refused write, damage found): it and every line
  // before it are written now.
  void writeNow(std::string_view line);
  // Writes what the file has not yet had.
  void flush();
  // Called once a frame by a run that never idles (headless): writes what waited longer than
  // FLUSH_AFTER_MS of wall time, so that a fast run's lines go out together.
  void flushIfDue();
  static constexpr int FLUSH_AFTER_MS = 50;
  // Lines past this many bytes are written without waiting for the frame.
  static constexpr std::size_t FLUSH_AT_BYTES = 16 * 1024;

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

  // Writes these bytes of whole lines, moving the file aside between lines once it passes
  // its size.
  void writeOut(std::string_view lines);

  int fd_ = -1;
  std::string pending_;
  std::int64_t pendingSinceMs_ = 0;
  std::string path_;
  std::uintmax_t keepBytes_ = 0;
  std::uintmax_t fileBytes_ = 0;
  std::vector<std::string> captured_;
  std::vector<std::pair<int, Sink>> sinks_;
  int nextSinkId_ = 1;
};

}  // namespace platform
