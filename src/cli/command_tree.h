// The command tree of zrv: the root, named after the executable, with the
// subcommands livedetect, velmark and healthcheck, their options and the
// `files` argument, each bound to a handler.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "platform/cmdline/command.h"

namespace zrv::cli {

struct CommandHandlers {
  std::function<void(const std::string& host, const std::string& client_id,
                     const std::string& key,
                     const std::vector<std::filesystem::path>& files,
                     const std::optional<std::string>& tag,
                     Verbosity verbosity)>
      live_detection;
  std::function<void(const std::string& host, const std::string& client_id,
                     const std::string& key,
                     const std::vector<std::filesystem::path>& files,
                     bool disable_live, const std::optional<std::string>& tag,
                     const std::filesystem::path& photo, Verbosity verbosity)>
      velmark;
  std::function<void(const std::string& host, Verbosity verbosity)>
      health_check;
};

// The program's file name without directory and extension, blanks removed.
std::string RootCommandName(std::string_view program_path);

std::shared_ptr<cmdline::Command> BuildCommandTree(
    const std::string& root_name, const CommandHandlers& handlers);

}  // namespace zrv::cli
