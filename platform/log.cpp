#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace platform {

void Log::write(std::string_view line) {
  if (echoToStderr_) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  if (file_.is_open()) {
    file_ << line << '\n';
    file_.flush();
  }
  if (capturing_) captured_.emplace_back(line);
  for (auto& [id, sink] : sinks_) sink(line);
}

bool Log::openFile(const std::string& path) {
  file_.close();
  file_.open(path, std::ios::app);
  return file_.is_open();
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
