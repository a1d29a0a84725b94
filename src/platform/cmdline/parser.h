// Parsing a command line against a command tree.
//
// Tokens are read left to right. A subcommand name of the current command
// descends into it; an option name (exact, or joined to its value by the
// first ":" or "=") takes its value from the next token whatever it looks
// like, except that an option with an implicit value takes the next token
// only if it converts (a joined value is always its own, and one that does
// not convert is an error); after "--" every token is an argument. Repeated
// options collect their values. Conversions run here, so a handler only ever
// sees converted values.
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "platform/cmdline/command.h"

namespace zrv::cmdline {

struct ParseResult {
  // The named commands, the root first and the innermost last.
  std::vector<const Command*> commands;
  bool help_requested = false;
  bool version_requested = false;
  // Only the version option was given in the root's part of the line.
  bool version_alone = false;
  // Tokens that nothing accepted, in command-line order.
  std::vector<std::string> unmatched_tokens;
  // Messages in the order in which they are reported. With help requested it
  // holds only the version conflict and the unmatched tokens.
  std::vector<std::string> errors;
  // The converted value of every option and argument of the named commands;
  // an absent option has its default. Empty when help was requested.
  std::map<const Symbol*, std::any> values;

  const Command& command() const { return *commands.back(); }
  // The values of the innermost command's handler symbols, in their order.
  std::vector<std::any> HandlerValues() const;
};

ParseResult Parse(const Command& root, const std::vector<std::string>& args);

}  // namespace zrv::cmdline
