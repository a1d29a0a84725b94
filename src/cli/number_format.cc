#include "cli/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace zrv::cli {
namespace {

// The text of NaN and the infinities, or nothing for a finite value.
const char* SpecialText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return nullptr;
}

}  // namespace

std::string FormatF2(double value) {
  if (const char* special = SpecialText(value)) return special;
  if (value == 0) value = 0;  // drops the sign of negative zero
  // std::to_chars rounds the exact binary value, ties to even, in the "C"
  // locale's form. 309 integer digits, the point, two decimals and a sign.
  char text[320];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  return std::string(text, result.ptr);
}

std::string FormatRoundTrip(double value) {
  if (const char* special = SpecialText(value)) return special;
  if (value == 0) return "0";

  // Shortest scientific form: "-d.ddde-xx".
  char text[32];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
  const std::string_view scientific(text, result.ptr - text);
  const size_t e = scientific.find('e');
  std::string_view mantissa = scientific.substr(0, e);
  const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

  std::string out;
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') digits.push_back(c);
  }
  const int n = static_cast<int>(digits.size());
  const int s = exponent + 1;  // value = 0.d1...dn x 10^s

  if (s < -3 || s > std::max(n, 17)) {
    out.push_back(digits[0]);
    if (n > 1) out.append(".").append(digits, 1);
    out.append(exponent < 0 ? "E-" : "E+");
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out.push_back('0');
    out.append(std::to_string(magnitude));
  } else if (s <= 0) {
    out.append("0.").append(static_cast<size_t>(-s), '0').append(digits);
  } else if (s < n) {
    out.append(digits, 0, s).append(".").append(digits, s);
  } else {
    out.append(digits).append(static_cast<size_t>(s - n), '0');
  }
  return out;
}

}  // namespace zrv::cli
