/*
 * Writes lines to standard output or error with raw write calls on the file descriptors. Each
 * line, colour codes included, is built in one buffer first and then handed whole to WriteAll.
 * IsTerminal decides both whether colour is emitted and whether OutputWidth asks the terminal for
 * its size.
 */
#include "platform/console/console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace zrv::console {
namespace {

constexpr std::string_view kRed = "\x1b[91m";
constexpr std::string_view kReset = "\x1b[0m";

int FileDescriptor(Stream stream) {
  return stream == Stream::kOut ? STDOUT_FILENO : STDERR_FILENO;
}

// Loops because write may accept only part of the buffer; an interrupted call is retried, and any
// other failure throws with the errno text.
void WriteAll(Stream stream, std::string_view bytes) {
  const int fd = FileDescriptor(stream);
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw ConsoleWriteError(std::string("Cannot write to the console: ") +
                              std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

// The text and its newline are joined before writing, so the line end never goes out in a separate
// write.
void WriteLine(Stream stream, std::string_view text) {
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  WriteAll(stream, line);
}

void WriteRedLine(Stream stream, std::string_view text) {
  if (!IsTerminal(stream)) {
    WriteLine(stream, text);
    return;
  }
  std::string line;
  line.reserve(kRed.size() + text.size() + kReset.size() + 1);
  // Colour code, text and reset go out as one buffer, so the reset cannot be separated from the
  // red text.
  line.append(kRed).append(text).append(kReset).push_back('\n');
  WriteAll(stream, line);
}

bool IsTerminal(Stream stream) { return ::isatty(FileDescriptor(stream)) == 1; }

std::optional<int> OutputWidth() {
  if (!IsTerminal(Stream::kOut)) return std::nullopt;
  winsize size{};
  // A failing ioctl or a column count of zero is treated like a non-terminal: no width.
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
    return std::nullopt;
  }
  return static_cast<int>(size.ws_col);
}

}  // namespace zrv::console
