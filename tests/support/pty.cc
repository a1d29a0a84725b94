/*
 * Opens a pseudo-terminal master, unlocks it, opens its slave and puts the slave in raw mode, all
 * with close-on-exec. A failure at any step closes what was opened and rethrows. CloseSlave lets
 * the parent drop its slave copy once a child holds it, and resets the field so the destructor
 * does not close it again.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zrv::testing {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  try {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    Check(master_ >= 0, "posix_openpt");
    Check(::grantpt(master_) == 0, "grantpt");
    Check(::unlockpt(master_) == 0, "unlockpt");
    const char* name = ::ptsname(master_);
    Check(name != nullptr, "ptsname");
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    Check(slave_ >= 0, "open pty slave");
    termios settings{};
    Check(::tcgetattr(slave_, &settings) == 0, "tcgetattr");
    ::cfmakeraw(&settings);
    Check(::tcsetattr(slave_, TCSANOW, &settings) == 0, "tcsetattr");
  } catch (...) {
    CloseSlave();
    ::close(master_);
    throw;
  }
}

PseudoTerminal::~PseudoTerminal() {
  CloseSlave();
  if (master_ >= 0) ::close(master_);
}

void PseudoTerminal::CloseSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

}  // namespace zrv::testing
