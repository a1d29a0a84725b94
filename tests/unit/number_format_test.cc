/*
 * Checks the two CLI number formats. FormatF2 prints exactly two decimals, and FormatRoundTrip
 * prints the shortest round-trip digits with an uppercase E. Both print NaN and the infinities by
 * name.
 */
#include "cli/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using zrv::cli::FormatF2;
using zrv::cli::FormatRoundTrip;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Case {
  double value;
  const char* text;
};

// Rounding uses the stored binary value: 2.675 is stored just below, giving 2.67, and 0.005 just
// above, giving 0.01. Exact ties go to the even digit, so 0.125 gives 0.12 and 0.375 gives 0.38.
// -0.0 prints as "0.00", while -0.001 keeps its sign as "-0.00".
TEST(FormatF2, RoundsTheExactBinaryValueHalfToEven) {
  const Case cases[] = {
      {0.968, "0.97"},  {1, "1.00"},       {0.5, "0.50"},         {0.125, "0.12"},
      {0.375, "0.38"},  {0.005, "0.01"},   {0.015, "0.01"},       {2.675, "2.67"},
      {0, "0.00"},      {-0.0, "0.00"},    {-0.001, "-0.00"},     {-1.5, "-1.50"},
      {1234567.891, "1234567.89"},         {1e21, "1000000000000000000000.00"},
      {kNaN, "NaN"},    {-kNaN, "NaN"},    {kInfinity, "Infinity"}, {-kInfinity, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatF2(c.value), c.text) << c.text;
}

// Plain for 1e-4 <= |v| < 1e17, else an exponent with at least two digits; -0.0 loses its sign.
TEST(FormatRoundTrip, ShortestDigitsPlainOrExponent) {
  const Case cases[] = {
      {0.5, "0.5"},
      {1, "1"},
      {0, "0"},
      {-0.0, "0"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {0.000123, "0.000123"},
      {0.0000123, "1.23E-05"},
      {-0.00001, "-1E-05"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123.456, "123.456"},
      {1e16, "10000000000000000"},
      {1e17, "1E+17"},
      {12345678901234568.0, "12345678901234568"},
      {123456789012345680.0, "1.2345678901234568E+17"},
      {1.5e300, "1.5E+300"},
      {5e-324, "5E-324"},
      {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
      {kNaN, "NaN"},
      {kInfinity, "Infinity"},
      {-kInfinity, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatRoundTrip(c.value), c.text) << c.text;
}

}  // namespace
