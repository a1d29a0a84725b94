/*
 * Runs a program as a forked child with standard output on a pipe. Standard error goes to a second
 * pipe, a pseudo-terminal or a file, is closed, or is merged into output. A poll loop reads
 * whichever stream is ready until each is closed. It kills the child with SIGKILL once the
 * optional deadline passes. The child is then reaped with wait4 for its status and peak memory.
 * RunZrv puts the built binary's path in front of the arguments.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "support/pty.h"

namespace zrv::testing {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Reads one chunk. End of file, or any error other than EINTR, marks the stream closed; for a
// pseudo-terminal master this is the EIO after the last slave close.
void Drain(int fd, std::string& into, bool& open) {
  char buffer[65536];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    open = false;
  }
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const ProcessOptions& options) {
  int out_pipe[2];
  int err_pipe[2];
  // O_CLOEXEC keeps these pipe ends out of any program this process runs; the dup2 copies made in
  // the child lose the flag and so survive execv.
  Check(::pipe2(out_pipe, O_CLOEXEC) == 0, "pipe");
  Check(::pipe2(err_pipe, O_CLOEXEC) == 0, "pipe");
  std::optional<PseudoTerminal> terminal;
  if (options.error_on_terminal) terminal.emplace();
  // With a terminal, its master is read and its slave becomes the child's standard error.
  const int err_read = terminal ? terminal->master() : err_pipe[0];
  const int err_write = terminal ? terminal->slave() : err_pipe[1];

  const pid_t pid = ::fork();
  Check(pid >= 0, "fork");
  if (pid == 0) {
    // Standard input reads /dev/null, so the child gets end of file at once instead of the test's
    // input.
    const int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0) ::dup2(null_fd, STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    if (options.error_file == "-") {
      ::close(STDERR_FILENO);
    } else if (!options.error_file.empty()) {
      const int fd = ::open(options.error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Exit codes 125, 126 and 127 report from the child a failed open of the error file, a
      // failed chdir and a failed execv.
      if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) ::_exit(125);
    } else {
      ::dup2(options.merge_streams ? out_pipe[1] : err_write, STDERR_FILENO);
    }
    // setenv runs after the fork, so only the child's environment changes.
    for (const auto& [name, value] : options.env) ::setenv(name.c_str(), value.c_str(), 1);
    if (!options.working_directory.empty() &&
        ::chdir(options.working_directory.c_str()) != 0) {
      ::_exit(126);
    }
    std::vector<char*> args;
    // execv does no PATH search, so argv[0] must be a path to the program.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // The parent closes its write ends so that reads see end of file once the child and anything
  // holding its descriptors close theirs.
  if (terminal) terminal->CloseSlave();

  ProcessResult result;
  bool out_open = true;
  bool err_open = true;
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  while (out_open || err_open) {
    pollfd fds[2] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_read : -1, POLLIN, 0}};
    int wait_ms = -1;
    // After a timeout, poll waits without limit: the killed child's streams close and end the
    // loop.
    if (options.timeout.count() > 0 && !result.timed_out) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      // A passed deadline gives 0, so poll returns at once and the kill follows.
      wait_ms = static_cast<int>(std::max<long>(left.count(), 0));
    }
    const int ready = ::poll(fds, 2, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      // Any other poll failure stops reading; the child is still reaped below.
      break;
    }
    if (ready == 0) {  // the deadline passed; the pipes close once it is dead
      ::kill(pid, SIGKILL);
      result.timed_out = true;
      continue;
    }
    if (out_open && fds[0].revents) Drain(out_pipe[0], result.out, out_open);
    if (err_open && fds[1].revents) Drain(err_read, result.err, err_open);
  }
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);

  int status = 0;
  rusage usage{};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.max_rss_bytes = usage.ru_maxrss * 1024L;  // counted in KiB
  // Death by a signal maps to 128 plus the signal number, so SIGKILL after a timeout gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

ProcessResult RunZrv(const std::vector<std::string>& args, const ProcessOptions& options) {
  std::vector<std::string> argv{ZRV_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, options);
}

}  // namespace zrv::testing
