// `Verbosity` as a command-line value: a member name in any letter case, or a
// decimal 32-bit integer with an optional sign.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "platform/cmdline/value_type.h"

namespace zrv::cli {

// Empty for any other text: blanks, lists, numbers beyond 32 bits.
std::optional<Verbosity> ParseVerbosity(std::string_view text);

// The member name, or the number for a value that has none.
std::string VerbosityName(Verbosity verbosity);

// Named "Verbosity" in conversion errors; help shows the member names.
cmdline::ValueType VerbosityType();

}  // namespace zrv::cli
