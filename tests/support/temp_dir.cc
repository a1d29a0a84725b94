/*
 * Creates a uniquely named directory with mkdtemp, which fills in the six X characters, and
 * removes it recursively on destruction, ignoring errors.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace zrv::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zrv-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory from " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace zrv::testing
