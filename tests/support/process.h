// Runs a program to its end and captures what it wrote.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace zrv::testing {

struct ProcessResult {
  int exit_code = -1;   // the exit status, or 128 + signal number
  bool timed_out = false;  // killed when the run took longer than its timeout
  std::string out;      // standard output (both streams when merged)
  std::string err;      // standard error (empty when merged)
  // Peak resident memory. The kernel counts the resident size of the forked
  // copy of this process as well, so it is at least this process's size at
  // the fork; the child's own peak shows once it is above that.
  long max_rss_bytes = 0;
};

struct ProcessOptions {
  std::map<std::string, std::string> env;  // added to the inherited environment
  std::string working_directory;           // empty: the current one
  bool merge_streams = false;              // standard error into standard output
  // Standard error on a pseudo-terminal (raw mode; read into `err`) instead
  // of a pipe. Not combined with `merge_streams`.
  bool error_on_terminal = false;
  // Standard error opened on this file ("/dev/full", say) instead of a pipe;
  // "-" starts the program with standard error closed. Not combined with the
  // two above.
  std::string error_file;
  // Kills the program (SIGKILL) when it runs longer; zero waits for ever.
  std::chrono::milliseconds timeout{0};
};

ProcessResult RunProcess(const std::vector<std::string>& argv,
                         const ProcessOptions& options = {});

// Runs the built `zrv` with `args`.
ProcessResult RunZrv(const std::vector<std::string>& args,
                     const ProcessOptions& options = {});

}  // namespace zrv::testing
