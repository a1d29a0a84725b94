#include <stdexcept>

#include "cli/commands.h"

namespace zrv::cli {

void LiveDetectionAsync(const std::string&, const std::string&,
                        const std::string&,
                        const std::vector<std::filesystem::path>&,
                        const std::optional<std::string>&, Verbosity) {
  throw std::logic_error("livedetect is not implemented yet");
}

void VelmarkAsync(const std::string&, const std::string&, const std::string&,
                  const std::vector<std::filesystem::path>&, bool,
                  const std::optional<std::string>&,
                  const std::filesystem::path&, Verbosity) {
  throw std::logic_error("velmark is not implemented yet");
}

}  // namespace zrv::cli
