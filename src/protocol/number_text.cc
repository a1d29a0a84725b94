/*
 * Turns a finite float or double into the shortest decimal text that reads back to the same value.
 * FormatShortest takes the scientific output of std::to_chars, reduces it to bare significant
 * digits and a decimal exponent, and LayOut places those digits either positionally or in exponent
 * form.
 */
#include "protocol/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace zrv::protocol {

namespace {

// Lays out a value whose magnitude is 0.d1...dn times 10 to the power
// `scale`, where `digits` holds d1...dn.
std::string LayOut(bool negative, std::string_view digits, int scale) {
  std::string text;
  if (negative) text.push_back('-');
  const int count = static_cast<int>(digits.size());
  // A scale from -3 to 17 covers magnitudes from 0.0001 up to below 1e17. For example, digits "1"
  // with scale -3 is 0.0001, and scale 18 already goes to exponent form.
  if (scale >= -3 && scale <= 17) {
    // Zeros follow the point. Digits "5" with scale -2 gives "0." + "00" + "5" = "0.005".
    if (scale <= 0) {
      text.append("0.");
      text.append(static_cast<std::size_t>(-scale), '0');
      text.append(digits);
    } else if (scale >= count) {
      // All digits stand before the point, padded with zeros. Digits "1" with scale 17 gives 1
      // followed by sixteen zeros.
      text.append(digits);
      text.append(static_cast<std::size_t>(scale - count), '0');
    } else {
      // The point falls inside the digits: "21875" with scale 3 gives "218.75".
      text.append(digits.substr(0, scale));
      text.push_back('.');
      text.append(digits.substr(scale));
    }
    return text;
  }
  text.push_back(digits[0]);
  if (count > 1) {
    text.push_back('.');
    text.append(digits.substr(1));
  }
  // Scientific form puts the first digit in the units place, one place left of 0.d1, hence scale -
  // 1. Digits "1" with scale -4 gives "1e-05".
  const int exponent = scale - 1;
  text.push_back('e');
  text.push_back(exponent < 0 ? '-' : '+');
  const std::string magnitude = std::to_string(std::abs(exponent));
  if (magnitude.size() < 2) text.push_back('0');
  text.append(magnitude);
  return text;
}

template <typename Float>
std::string FormatShortest(Float value) {
  // Zero is handled apart so that its sign survives: -0.0 gives "-0".
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  // Shortest round-trip digits in the form "d.ddde+XX".
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = scientific.find('e');
  std::string digits;
  // The point is dropped, so "2.1875e+02" leaves digits "21875".
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exponent = 0;
  const std::string_view exponent_text = scientific.substr(e + 1);
  // from_chars does not accept a leading '+', so it is stepped over; a '-' stays for from_chars to
  // read.
  const char* first = exponent_text.data() + (exponent_text.front() == '+' ? 1 : 0);
  std::from_chars(first, exponent_text.data() + exponent_text.size(), exponent);
  // d.ddd times 10^e equals 0.dddd times 10^(e+1). So "2.1875e+02" gives scale 3.
  return LayOut(std::signbit(value), digits, exponent + 1);
}

}  // namespace

std::string NumberText(double value) { return FormatShortest(value); }
std::string NumberText(float value) { return FormatShortest(value); }

}  // namespace zrv::protocol
