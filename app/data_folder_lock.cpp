#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace razuzo {

namespace {

pid_t readHolder(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  try {
    return static_cast<pid_t>(std::stol(text));
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::string path = (std::filesystem::path(folder) / FILE_NAME).string();
  // Close-on-exec: a program the game might start must not inherit the folder.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    failure_ = "cannot open " + path + ": " + std::strerror(errno);
    return;
  }
  int rc = 0;
  do {
    rc = flock(fd_, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno == EWOULDBLOCK) {
      busy_ = true;
      holder_ = readHolder(fd_);
    } else {
      failure_ = "cannot lock " + path + ": " + std::strerror(errno);
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // Only for the message of a copy that is turned away; the lock itself is the flock.
  const std::string pid = std::to_string(getpid()) + "\n";
  if (ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t wrote = pwrite(fd_, pid.data(), pid.size(), 0);
  }
}

DataFolderLock::~DataFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace razuzo
