// The text of a finite floating-point number in the diagnostic text.
//
// The shortest decimal digits that read back to the same value, written
// positionally when the value's magnitude is at least 0.0001 and below 1e17
// ("0.0001", "218.75", "402", "10000000000000000"), and otherwise in exponent
// form with a sign and at least two exponent digits ("1e-05", "1e+17",
// "1.7976931348623157e+308"). The separator is always "."; the locale plays
// no part.
#pragma once

#include <string>

namespace zrv::protocol {

// `value` must be finite.
std::string NumberText(double value);
std::string NumberText(float value);

}  // namespace zrv::protocol
