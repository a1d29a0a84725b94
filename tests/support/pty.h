// A pseudo-terminal pair for running a child with one stream on a terminal.
//
// The terminal is in raw mode, so what the child writes reaches the master
// byte for byte (no "\r" added before line ends). The parent reads the master;
// once every holder of the slave has closed it, reads on the master fail with
// EIO, which marks the end of the output.
#pragma once

namespace zrv::testing {

class PseudoTerminal {
 public:
  // Throws std::runtime_error when the pair cannot be made.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int master() const { return master_; }
  int slave() const { return slave_; }

  // Closes this process's slave descriptor, e.g. once a child holds it.
  void CloseSlave();

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace zrv::testing
