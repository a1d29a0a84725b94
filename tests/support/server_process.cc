/*
 * Forks and runs a server with its standard output on a pipe, and reads that output until it holds
 * "ready\n". It then closes the pipe and keeps the text for Number(). If the output ends first,
 * the child is killed and reaped, and the text so far goes into the exception. The destructor
 * sends SIGTERM and waits.
 */
#include "support/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>

namespace zrv::testing {

ServerProcess::ServerProcess(std::vector<std::string> argv) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test process
    ::dup2(out[1], STDOUT_FILENO);
    std::vector<char*> args;
    // argv is taken by value, so its strings can supply the non-const char* that execv takes.
    for (std::string& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);

  char buffer[256];
  while (output_.find("ready\n") == std::string::npos) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output_.append(buffer, static_cast<size_t>(n));
  }
  ::close(out[0]);
  if (output_.find("ready\n") == std::string::npos) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    throw std::runtime_error("the server " + argv.at(1) + " did not start: " + output_);
  }
}

ServerProcess::~ServerProcess() {
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
}

int ServerProcess::Number(std::string_view word) const {
  std::istringstream lines(output_);
  std::string token;
  int value = 0;
  while (lines >> token) {
    // Reads whitespace-separated tokens; the first match of `word` that is followed by a number
    // gives the result.
    if (token == word && lines >> value) return value;
  }
  return 0;
}

}  // namespace zrv::testing
