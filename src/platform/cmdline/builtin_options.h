// The options that the command-line layer adds to every tree: help, accepted
// after any command, and version, accepted on the root only.
#pragma once

#include <vector>

#include "platform/cmdline/command.h"

namespace zrv::cmdline {

const Option& HelpOption();
const Option& VersionOption();

// The options accepted on `command`, in help order: its own, then the
// version option when it is the root, then the help option.
std::vector<const Option*> AcceptedOptions(const Command& command,
                                           bool is_root);

}  // namespace zrv::cmdline
