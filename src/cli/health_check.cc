#include <stdexcept>

#include "cli/commands.h"

namespace zrv::cli {

void HealthCheckAsync(const std::string&, Verbosity) {
  throw std::logic_error("healthcheck is not implemented yet");
}

}  // namespace zrv::cli
