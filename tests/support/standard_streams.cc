/*
 * While an action runs, points the stdout and stderr descriptors at temporary files through dup2.
 * Afterwards it puts the saved descriptors back and reads what the files received. Each Redirect
 * holds one stream's saved descriptor and file until Restore.
 */
#include "support/standard_streams.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

namespace zrv::testing {
namespace {

// One standard stream pointed at a temporary file until Restore().
class Redirect {
 public:
  explicit Redirect(int fd) : fd_(fd), saved_(::dup(fd)), file_(std::tmpfile()) {
    ::dup2(::fileno(file_), fd_);
  }

  std::string Restore() {
    ::dup2(saved_, fd_);
    ::close(saved_);
    std::string text;
    std::rewind(file_);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) text.append(buffer, n);
    std::fclose(file_);
    return text;
  }

 private:
  int fd_;
  int saved_;
  std::FILE* file_;
};

}  // namespace

StandardStreams CaptureStandardStreams(const std::function<void()>& action) {
  // All C streams are flushed first, so text buffered earlier reaches the real outputs and not the
  // capture.
  std::fflush(nullptr);
  Redirect out(STDOUT_FILENO);
  Redirect err(STDERR_FILENO);
  std::exception_ptr failure;
  try {
    action();
  } catch (...) {
    failure = std::current_exception();
  }
  StandardStreams streams{out.Restore(), err.Restore()};
  if (failure) std::rethrow_exception(failure);
  return streams;
}

}  // namespace zrv::testing
