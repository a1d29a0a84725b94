// A test server run as a child process on loopback.
//
// The server prints lines such as "port N" on standard output and then
// "ready"; the constructor waits for "ready" and keeps what came before. The
// child gets SIGTERM when this object is destroyed, and when the test process
// dies.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace zrv::testing {

class ServerProcess {
 public:
  // Runs `argv` (argv[0] a path) and waits until it prints "ready". Throws
  // std::runtime_error when it ends or closes its output before that.
  explicit ServerProcess(std::vector<std::string> argv);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The number after `word` in the start-up output ("port" gives N for the
  // line "port N"); 0 when there is none.
  int Number(std::string_view word) const;

 private:
  pid_t pid_ = -1;
  std::string output_;
};

}  // namespace zrv::testing
