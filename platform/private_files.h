#pragma once
// The data folder holds the user's gold: what the game makes there is its owner's alone, and
// nothing there is opened through a symbolic link another user could have planted.

#include <string>

namespace platform {

// Makes the folder and any missing folders above it, each open to its owner only; folders
// already there are left as they are. The reason in a few words when it cannot, else empty.
std::string makePrivateFolder(const std::string& path);

// Opens a file in the data folder without following a symbolic link, closed on exec, and
// created readable and writable by its owner only. -1 with errno set when it cannot.
int openPrivateFile(const std::string& path, int flags);

// The reason a private file could not be opened, from errno: a link is named as one.
std::string openFailure(int error);

}  // namespace platform
