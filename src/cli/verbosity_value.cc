/*
 * Converts --verbosity text to a Verbosity and back. ParseVerbosity tries the five names ignoring
 * case, then a signed decimal int32. VerbosityType wraps it, with VerbosityName as the formatter,
 * into the cmdline value type, whose label lists the names sorted.
 */
#include "cli/verbosity_value.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

namespace zrv::cli {
namespace {

constexpr std::array<std::pair<std::string_view, Verbosity>, 5> kMembers = {{
    {"Quiet", Verbosity::kQuiet},
    {"Minimal", Verbosity::kMinimal},
    {"Normal", Verbosity::kNormal},
    {"Detailed", Verbosity::kDetailed},
    {"Diagnostic", Verbosity::kDiagnostic},
}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // std::equal with both ranges also compares lengths, so "Norm" does not match "Normal"; case is
  // folded one byte at a time with std::tolower.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
}

std::optional<Verbosity> ParseNumber(std::string_view text) {
  std::string_view digits = text;
  // The sign is stripped only for the digit check: "-5" goes to from_chars whole, "+5" without its
  // plus, and a bare "+" or "-" fails for having no digits.
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    digits.remove_prefix(1);
  }
  if (!AllDigits(digits)) return std::nullopt;
  // from_chars reads a minus sign but no plus sign.
  const std::string_view number = text[0] == '-' ? text : digits;
  int32_t value = 0;
  const auto [end, error] =
      std::from_chars(number.data(), number.data() + number.size(), value);
  // A value outside the int32 range, such as "2147483648", reports result_out_of_range and is
  // rejected rather than wrapped.
  if (error != std::errc() || end != number.data() + number.size()) {
    return std::nullopt;
  }
  // Any int32 is accepted, not just 0 to 4: "7" yields an unnamed level that VerbosityName prints
  // back as "7".
  return static_cast<Verbosity>(value);
}

}  // namespace

std::optional<Verbosity> ParseVerbosity(std::string_view text) {
  for (const auto& [name, value] : kMembers) {
    if (EqualsIgnoringCase(text, name)) return value;
  }
  return ParseNumber(text);
}

std::string VerbosityName(Verbosity verbosity) {
  for (const auto& [name, value] : kMembers) {
    if (value == verbosity) return std::string(name);
  }
  return std::to_string(static_cast<int32_t>(verbosity));
}

cmdline::ValueType VerbosityType() {
  cmdline::ValueType type;
  type.name = "Verbosity";
  type.convert = [](const std::string& text) -> std::optional<std::any> {
    if (auto verbosity = ParseVerbosity(text)) return std::any(*verbosity);
    return std::nullopt;
  };
  std::vector<std::string_view> names;
  for (const auto& member : kMembers) names.push_back(member.first);
  // Sorting gives the label "Detailed|Diagnostic|Minimal|Normal|Quiet" rather than the level order
  // of kMembers.
  std::sort(names.begin(), names.end());
  for (std::string_view name : names) {
    if (!type.label.empty()) type.label += '|';
    type.label += name;
  }
  type.format = [](const std::any& value) {
    return VerbosityName(std::any_cast<Verbosity>(value));
  };
  return type;
}

}  // namespace zrv::cli
