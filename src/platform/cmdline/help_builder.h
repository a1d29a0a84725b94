// The help text of a command.
//
// Sections "Description:", "Usage:", "Arguments:", "Options:" and
// "Commands:", each a heading and indented lines, each followed by one blank
// line; empty sections are left out. Rows have two columns; with a width
// given, text wraps at blanks so that no line is longer than the width.
// Widths count characters (UTF-8, each ill-formed byte one), not bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/cmdline/command.h"

namespace zrv::cmdline {

// `commands` runs from the root to the command whose help is wanted.
// `width` is the number of columns; empty means unlimited. The text ends
// with a line end.
std::string HelpText(const std::vector<const Command*>& commands,
                     std::optional<int> width);

// Splits `text` at blanks into pieces of at most `width` characters; a word
// longer than that is cut.
std::vector<std::string> WrapText(const std::string& text, size_t width);

}  // namespace zrv::cmdline
