// Number texts of the console output, the same in every locale: "." as the
// decimal point, no group separators, "-" before a negative value, and "NaN",
// "Infinity" and "-Infinity" for the special values. Zero prints unsigned
// whatever its sign bit.
#pragma once

#include <string>

namespace zrv::cli {

// Fixed point with two decimals: the exact binary value rounded to the
// nearest, a tie to the even digit (0.125 -> "0.12", 1 -> "1.00").
std::string FormatF2(double value);

// The fewest significant digits that read back as the same double. With
// value = 0.d1...dn x 10^s, plain decimal unless s < -3 or s > max(n, 17);
// then d1[.d2...dn]E, the sign and at least two digits of s-1
// (0.5 -> "0.5", 1 -> "1", 0.00001 -> "1E-05").
std::string FormatRoundTrip(double value);

}  // namespace zrv::cli
