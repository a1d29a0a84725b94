/*
 * Reads a file through POSIX calls. A small owning wrapper holds the descriptor and closes it on
 * every exit path, throws included. Fail turns errno values into FileReadError messages.
 * ReadWholeFile sizes a buffer from fstat, fills it, then keeps reading to end of file while
 * enforcing kMaxFileSize.
 */
#include "platform/file/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zrv::file {
namespace {

// Owns one descriptor; copying is deleted so it is closed exactly once, and the negative value of
// a failed open is never closed.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// ENOENT and ENOTDIR both mean a part of the path is missing, so both get the not-found message.
// Other codes, EISDIR among them, fall to the strerror form.
[[noreturn]] void Fail(const std::filesystem::path& path, int error) {
  const std::string quoted = "'" + path.string() + "'";
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw FileReadError("Could not find file " + quoted + ".");
    case EACCES:
    case EPERM:
      throw FileReadError("Access to the path " + quoted + " is denied.");
    default:
      throw FileReadError(std::string(std::strerror(error)) + ": " + quoted);
  }
}

[[noreturn]] void FailTooLong() {
  throw FileReadError(
      "The file is too long. This operation is currently limited to supporting "
      "files less than 2 gigabytes in size.");
}

}  // namespace

std::string ReadWholeFile(const std::filesystem::path& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) Fail(path, errno);
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) Fail(path, errno);
  // A directory can be opened read-only, so it is refused explicitly here.
  if (S_ISDIR(info.st_mode)) Fail(path, EISDIR);
  const auto expected = static_cast<std::uintmax_t>(info.st_size);
  if (expected > kMaxFileSize) FailTooLong();

  std::string content(expected, '\0');
  size_t length = 0;
  while (length < content.size()) {
    const ssize_t n = ::read(file.get(), content.data() + length, content.size() - length);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path, errno);
    }
    // Reading stops early at end of file, and a file shorter than fstat said leaves length below
    // the buffer size. The resize then trims the unused zero bytes.
    if (n == 0) break;
    length += static_cast<size_t>(n);
  }
  content.resize(length);

  // The size from fstat is a hint: whatever follows it (a file that grew, a
  // pipe) is read to the end all the same.
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(path, errno);
    }
    if (n == 0) break;
    // The limit is checked before each append, so content already at kMaxFileSize fails on the
    // next byte read instead of growing.
    if (content.size() + static_cast<size_t>(n) > kMaxFileSize) FailTooLong();
    content.append(chunk, static_cast<size_t>(n));
  }
  return content;
}

}  // namespace zrv::file
