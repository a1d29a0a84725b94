/*
 * Supplies the built-in help and version options, each built once on first use as a function-local
 * static, and lists the options a command accepts, which parsing, help and suggestions all read.
 */
#include "platform/cmdline/builtin_options.h"

namespace zrv::cmdline {

const Option& HelpOption() {
  static const std::shared_ptr<Option> option = Option::Flag(
      {"-h", "/h", "--help", "-?", "/?"}, "Show help and usage information");
  return *option;
}

const Option& VersionOption() {
  static const std::shared_ptr<Option> option =
      Option::Flag({"--version"}, "Show version information");
  return *option;
}

std::vector<const Option*> AcceptedOptions(const Command& command,
                                           bool is_root) {
  std::vector<const Option*> options;
  for (const auto& option : command.options()) options.push_back(option.get());
  // Help always comes last, after version.
  if (is_root) options.push_back(&VersionOption());
  options.push_back(&HelpOption());
  return options;
}

}  // namespace zrv::cmdline
