#include "app/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/private_files.h"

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
  if (const std::string made = platform::makePrivateFolder(folder); !made.empty()) {
    failure_ = "the folder cannot be made (" + made + ")";
    return;
  }
  const std::string path = (std::filesystem::path(folder) / FILE_NAME).string();
  fd_ = platform::openPrivateFile(path, O_RDWR | O_CREAT);
  if (fd_ < 0) {
    failure_ = "cannot open " + path + ": " + platform::openFailure(errno);
    return;
  }
  // Only a plain file of this user's, under one name: writing the holder's number into any
  // other would write into a file the lock does not own.
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != geteuid()) {
    failure_ = path + " is not a plain file of this user's with one name";
  } else {
    int rc = 0;
    do {
      rc = flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 && errno == EWOULDBLOCK) {
      busy_ = true;
      holder_ = readHolder(fd_);
    } else if (rc != 0) {
      failure_ = "cannot lock " + path + ": " + std::strerror(errno);
    }
  }
  if (busy_ || !failure_.empty()) {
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
