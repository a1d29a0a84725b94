/*
 * Turns one command line into an exit code: Invoke parses, Run picks a single outcome from the
 * ParseResult in a fixed priority, and an exception from parsing, writing or the handler becomes a
 * red report on standard error. After parse errors, help for the innermost named command is
 * printed as well.
 */
#include "platform/cmdline/invocation.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/cmdline/help_builder.h"
#include "platform/cmdline/parser.h"
#include "platform/cmdline/suggestions.h"
#include "platform/console/console.h"

namespace zrv::cmdline {
namespace {

using console::Stream;

// __cxa_demangle returns malloc'd memory, hence std::free; when it fails the mangled name is
// returned unchanged.
std::string Demangle(const char* mangled) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && readable ? std::string(readable.get())
                                 : std::string(mangled);
}

void WriteHelp(const ParseResult& result) {
  std::string text = HelpText(result.commands, console::OutputWidth());
  text.pop_back();  // WriteLine adds the last line end.
  console::WriteLine(Stream::kOut, text);
}

void WriteSuggestions(const ParseResult& result) {
  const bool at_root = result.commands.size() == 1;
  for (const std::string& token : result.unmatched_tokens) {
    const std::vector<std::string> names =
        Suggestions(result.command(), at_root, token);
    if (names.empty()) continue;
    std::string text = "'" + token +
                       "' was not matched. Did you mean one of the following?";
    for (const std::string& name : names) text += "\n" + name;
    console::WriteLine(Stream::kOut, text);
  }
}

int ReportParseErrors(const ParseResult& result) {
  for (const std::string& error : result.errors) {
    console::WriteRedLine(Stream::kErr, error);
  }
  // This blank line goes to standard error, between the red errors and the help on standard
  // output.
  console::WriteLine(Stream::kErr, "");
  WriteHelp(result);
  return 1;
}

int Run(const ParseResult& result, std::string_view version_text) {
  // Hints are written before any outcome, help and version included.
  WriteSuggestions(result);
  if (result.version_requested) {
    if (!result.version_alone) return ReportParseErrors(result);
    console::WriteLine(Stream::kOut, version_text);
    return 0;
  }
  // Help exits 0 without printing the errors collected beside it.
  if (result.help_requested) {
    WriteHelp(result);
    return 0;
  }
  if (!result.errors.empty()) return ReportParseErrors(result);
  // A command without a handler cannot get here: the parser then records an error.
  result.command().handler()(result.HandlerValues());
  return 0;
}

// A report that the console refuses (standard error closed or full) is
// dropped: the exit code alone then tells of the failure.
void WriteFailureReport(const std::exception_ptr& failure) noexcept {
  try {
    console::WriteRedLine(Stream::kErr, FailureReport(failure));
  } catch (...) {
  }
}

}  // namespace

// Rethrowing is the way to reach the exception's type; for a non-std exception only its type name
// is added.
std::string FailureReport(const std::exception_ptr& failure) {
  std::string report = "Unhandled exception: ";
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& exception) {
    report += Demangle(typeid(exception).name()) + ": " + exception.what();
  } catch (...) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    report += type != nullptr ? Demangle(type->name()) : "unknown exception";
  }
  return report;
}

int Invoke(const Command& root, const std::vector<std::string>& args,
           std::string_view version_text) {
  // Run sits inside the try, so a throw while writing help or from the handler also ends in the
  // report and exit 1.
  try {
    return Run(Parse(root, args), version_text);
  } catch (...) {
    WriteFailureReport(std::current_exception());
    return 1;
  }
}

}  // namespace zrv::cmdline
