#include "platform/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cstdio>
#include <string>

#include "platform/private_files.h"

namespace platform {

void Log::write(std::string_view line) {
  if (echoToStderr_) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (file_) {
    // One write for the line and its end, so that a kill leaves whole lines.
    std::string whole(line);
    whole += '\n';
    std::fwrite(whole.data(), 1, whole.size(), file_);
    std::fflush(file_);
    fileBytes_ += whole.size();
    if (keepBytes_ > 0 && fileBytes_ > keepBytes_) reopen();
  }
  if (capturing_) captured_.emplace_back(line);
  for (auto& [id, sink] : sinks_) sink(line);
}

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::openFile(const std::string& path, std::uintmax_t keepBytes) {
  path_ = path;
  keepBytes_ = keepBytes;
  return reopen();
}

bool Log::reopen() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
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
    file_ = fdopen(fd, "a");
    if (!file_) ::close(fd);
    break;
  }
  return file_ != nullptr;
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
