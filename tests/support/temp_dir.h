// A fresh directory under the system's temporary folder, removed with all its
// content when the object is destroyed.
#pragma once

#include <filesystem>

namespace zrv::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace zrv::testing
