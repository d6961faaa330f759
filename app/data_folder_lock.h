#pragma once
// Keeps one copy of the game per data folder: two copies writing one player's gold would
// each overwrite the other's. The lock is an flock on a file in the folder, held open for
// the whole run, so the system lets go of it when its holder dies, however it dies.

#include <sys/types.h>
#include <string>

namespace razuzo {

class DataFolderLock {
 public:
  // Tries once, without waiting. Makes the folder, its owner's only, when it is missing.
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  // Another holder has the folder: this copy must not touch it.
  bool busy() const { return busy_; }
  // This copy holds the folder.
  bool held() const { return fd_ >= 0 && !busy_; }
  // Why the lock could not be taken at all (a folder that cannot be made or written, a lock
  // file that is a link, a folder or another user's, a file system without locks): the game
  // must not use the folder then, as a second copy could not be kept out. Empty otherwise.
  const std::string& failure() const { return failure_; }
  // The process that holds the folder, when busy and it has written itself down; 0 if unknown.
  pid_t holder() const { return holder_; }

  static constexpr const char* FILE_NAME = "razuzo.lock";

 private:
  int fd_ = -1;
  bool busy_ = false;
  pid_t holder_ = 0;
  std::string failure_;
};

}  // namespace razuzo
