// Reading a whole file into memory in one pass.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace zrv::file {

// The file cannot be read; what() names the path and the reason.
class FileReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Larger files are refused: the encoded request could not hold them.
inline constexpr std::uintmax_t kMaxFileSize = 2'147'483'591;

// Returns the file's complete content. The file is opened, read and closed
// before the call returns; nothing is checked beforehand.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace zrv::file
