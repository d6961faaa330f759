#include "platform/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/private_files.h"

namespace platform {

namespace {

// A clock read once a frame: the coarse one costs a few nanoseconds, and a few milliseconds
// of error are nothing to a wait of fifty.
std::int64_t nowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

void Log::write(std::string_view line) {
  if (echoToStderr_) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (fd_ >= 0) {
    if (pending_.empty()) pendingSinceMs_ = nowMs();
    pending_ += line;
    pending_ += '\n';
    if (pending_.size() >= FLUSH_AT_BYTES) flush();
  }
  if (capturing_) captured_.emplace_back(line);
  for (auto& [id, sink] : sinks_) sink(line);
}

void Log::writeNow(std::string_view line) {
  write(line);
  flush();
}

void Log::flushIfDue() {
  if (pending_.empty()) return;
  if (nowMs() - pendingSinceMs_ >= FLUSH_AFTER_MS) flush();
}

void Log::flush() {
  if (pending_.empty()) return;
  // The buffer is kept for the next lines: it is one large block, asked for once.
  writeOut(pending_);
  pending_.clear();
}

void Log::writeOut(std::string_view lines) {
  while (!lines.empty() && fd_ >= 0) {
    // Up to the line that takes the file past its size, then the file is begun again.
    std::size_t take = lines.size();
    if (keepBytes_ > 0) {
      const std::uintmax_t room = keepBytes_ > fileBytes_ ? keepBytes_ - fileBytes_ : 0;
      const std::size_t end = lines.find('\n', std::min<std::uintmax_t>(room, lines.size() - 1));
      take = end == std::string_view::npos ? lines.size() : end + 1;
    }
    // Whole lines in one write, so that a kill leaves whole lines.
    for (std::size_t done = 0; done < take;) {
      const ssize_t wrote = ::write(fd_, lines.data() + done, take - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) break;
      done += static_cast<std::size_t>(wrote);
    }
    fileBytes_ += take;
    lines.remove_prefix(take);
    if (keepBytes_ > 0 && fileBytes_ > keepBytes_) reopen();
  }
}

Log::~Log() {
  flush();
  if (fd_ >= 0) ::close(fd_);
}

bool Log::openFile(const std::string& path, std::uintmax_t keepBytes) {
  flush();
  path_ = path;
  keepBytes_ = keepBytes;
  pending_.reserve(FLUSH_AT_BYTES + 256);
  return reopen();
}

bool Log::reopen() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  for (int tries = 0; tries < 2; ++tries) {
    const int fd = openPrivateFile(path_, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return false;
    struct stat info {};
    fileBytes_ = fstat(fd, &info) == 0 ? static_cast<std::uintmax_t>(info.st_size) : 0;
    if (tries == 0 && keepBytes_ > 0 && fileBytes_ > keepBytes_) {
      // Renaming moves the name, never a link's target: the folder is the game's own.
      ::close(fd);
      std::rename(path_.c_str(), (path_ + ".1").c_str());
      continue;
    }
    fd_ = fd;
    break;
  }
  return fd_ >= 0;
}

int Log::addSink(Sink sink) {
  sinks_.emplace_back(nextSinkId_, std::move(sink));
  return nextSinkId_++;
}

void Log::removeSink(int id) {
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

bool Log::contains(std::string_view line) const { return count(line) > 0; }

std::size_t Log::count(std::string_view line) const {
  return static_cast<std::size_t>(std::count(captured_.begin(), captured_.end(), line));
}

}  // namespace platform
