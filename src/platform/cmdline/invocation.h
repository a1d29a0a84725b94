// Running a command line: parse, then exactly one outcome.
//
// In order: suggestions for unmatched tokens (standard output); the version
// (exit 0), or the parse-error report when the version option shares the
// root's part of the line with anything else; help of the innermost command
// (exit 0); the parse-error report (each error red on standard error, a blank
// line there, then the help on standard output; exit 1); otherwise the
// handler (exit 0). Any exception escaping these steps, parsing and the
// handler included, becomes the failure report on standard error and exit 1;
// a report that standard error does not take is dropped, still with exit 1.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cmdline/command.h"

namespace zrv::cmdline {

int Invoke(const Command& root, const std::vector<std::string>& args,
           std::string_view version_text);

// "Unhandled exception: ", the demangled type name of `failure`, and for a
// std::exception ": " and what().
std::string FailureReport(const std::exception_ptr& failure);

}  // namespace zrv::cmdline
