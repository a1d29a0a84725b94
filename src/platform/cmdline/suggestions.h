// Near matches for a token that nothing on the command line accepted.
#pragma once

#include <string>
#include <vector>

#include "platform/cmdline/command.h"

namespace zrv::cmdline {

// Single-character insertions, deletions and substitutions that turn `a`
// into `b`; letter case counts. Characters are those of UTF-8, with each
// ill-formed byte one character.
size_t EditDistance(const std::string& a, const std::string& b);

// The names among `command`'s subcommands and own options (on the root also
// the version and help options) nearest to `token`: each candidate is
// represented by its nearest name, those further than 3 edits are dropped,
// and of the rest those at the smallest distance remain, the longest common
// prefix with `token` first.
std::vector<std::string> Suggestions(const Command& command, bool is_root,
                                     const std::string& token);

}  // namespace zrv::cmdline
