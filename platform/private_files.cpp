/*
 * Creates folders and opens files with owner-only permissions, reporting folder trouble as text
 * and file trouble through errno, which openFailure turns into words.
 */
#include "platform/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace platform {

std::string makePrivateFolder(const std::string& path) {
  if (path.empty()) return "no folder named";
  std::filesystem::path made;
  // Works down from the top: "a/b" tries "a", then "a/b".
  for (const auto& part : std::filesystem::path(path)) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    return made.string() + ": " + std::strerror(errno);
  }
  // EEXIST is also what a plain file gives, so the final path is checked to be a folder.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(errno);
  if (!S_ISDIR(info.st_mode)) return path + " is not a folder";
  return {};
}

int openPrivateFile(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::string openFailure(int error) { return error == ELOOP ? "it is a symbolic link" : std::strerror(error); }

}  // namespace platform
