#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh folder that is removed with the object.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char pattern[] = "/tmp/razuzo-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

}  // namespace testing_support
