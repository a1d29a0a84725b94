// `zrv` on a terminal: help wraps to the window's width and parse errors show
// in red. The program runs on a pseudo-terminal of a chosen size.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// exit_code stays -1 when forkpty fails, because that path returns a default run.
struct TerminalRun {
  int exit_code = -1;
  std::string text;  // both streams as the terminal showed them, without "\r"
};

// Runs the binary on a pseudo-terminal of 50 rows by the given columns, so the program sees a real
// window width. The parent collects everything the terminal shows until the program closes it,
// then reaps the child.
TerminalRun RunZrvOnTerminal(const std::vector<std::string>& args,
                             unsigned short columns) {
  winsize size{};
  size.ws_row = 50;
  size.ws_col = columns;
  int terminal = -1;
  const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, &size);
  if (pid < 0) return {};
  if (pid == 0) {
    // execv needs non-const char pointers; the strings stay valid because args lives on in the
    // child until exec.
    std::vector<char*> argv{const_cast<char*>(ZRV_BINARY)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(ZRV_BINARY, argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  char buffer[4096];
  for (;;) {
    // Reads are retried on EINTR. Any other error, or end of input, ends the loop.
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n > 0) {
      run.text.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program has ended and closed the terminal
    }
  }
  ::close(terminal);
  int status = 0;
  // waitpid is retried on EINTR so the child is always reaped and its status read.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A run killed by a signal reports 128 plus the signal number, e.g. 137 for signal 9.
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The terminal turns each newline into "\r\n", so carriage returns are dropped to let the
  // expected text use plain "\n".
  std::erase(run.text, '\r');
  return run;
}

struct Case {
  std::vector<std::string> args;
  int exit_code;
  std::string text;
};

TEST(Terminal, HelpWrapsToTheWindowAndErrorsAreRed) {
  // With no arguments, the error line is wrapped in the ANSI codes for bright red and reset, the
  // full help follows, and the exit code is 1. Asking for help exits 0 with no color.
  const Case cases[] = {
      {{},
       1,
       "\x1b[91mRequired command was not provided.\x1b[0m\n"
       "\n"
       "Description:\n"
       "  ZRV 3 command-line interface.\n"
       "\n"
       "Usage:\n"
       "  zrv [command] [options]\n"
       "\n"
       "Options:\n"
       "  --version       Show version information\n"
       "  -?, -h, --help  Show help and usage information\n"
       "\n"
       "Commands:\n"
       "  livedetect <files>  Call into the LivenessDetection API,\n"
       "                      requires one (passive live detection)\n"
       "                      or two (active live detection) live\n"
       "                      images.\n"
       "  velmark <files>     Call into the Velmark API, requires\n"
       "                      one or two live images and one photo.\n"
       "  healthcheck         Call into the gRPC health check API.\n"
       "\n"},
      // The first column is held to half the width less two; the verbosity
      // label has no blank and is cut.
      {{"livedetect", "-h"},
       0,
       "Description:\n"
       "  Call into the LivenessDetection API, requires one (passive\n"
       "  live detection) or two (active live detection) live\n"
       "  images.\n"
       "\n"
       "Usage:\n"
       "  zrv livedetect [<files>...] [options]\n"
       "\n"
       "Arguments:\n"
       "  <files>  List of image files to process.\n"
       "\n"
       "Options:\n"
       "  --host <host> (REQUIRED)      URL of the ZRV to call.\n"
       "  --clientid <clientid>         Your ZRV Client Identifier\n"
       "  (REQUIRED)                    (needed for JWT Bearer\n"
       "                                authentication).\n"
       "  --key <key> (REQUIRED)        Your base64 encoded signing\n"
       "                                key (needed for JWT Bearer\n"
       "                                authentication).\n"
       "  --challenge <challenge>       Optional head motion\n"
       "                                direction for the challenge\n"
       "                                response liveness detection\n"
       "                                mode (right, left, up,\n"
       "                                down). Requires two live\n"
       "                                images.\n"
       "  -v, --verbosity               The output verbosity mode.\n"
       "  <Detailed|Diagnostic|Minimal  [default: Normal]\n"
       "  |Normal|Quiet>\n"
       "  -?, -h, --help                Show help and usage\n"
       "                                information\n"
       "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // Every wrap point in the expected text depends on this 60-column width.
    const TerminalRun run = RunZrvOnTerminal(c.args, 60);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.text, c.text);
  }
}

}  // namespace
