// Base64 (RFC 4648): strict decoding of the standard alphabet, and encoding in
// the standard alphabet with padding or the URL-safe one without.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace zrv::text {

class InvalidBase64Error : public std::invalid_argument {
 public:
  InvalidBase64Error();
};

// Decodes standard base64 ("A"-"Z", "a"-"z", "0"-"9", "+", "/", padded with
// "=" to a multiple of four characters). Blanks, tabs, carriage returns and
// line feeds are skipped wherever they stand. Any other character (the
// URL-safe "-" and "_" included), padding that is missing, misplaced or more
// than two characters, or a length that is not a multiple of four throws
// InvalidBase64Error. Empty (or blank) text decodes to no bytes.
std::string DecodeBase64(std::string_view text);

// Encodes `bytes` in the standard alphabet, padded with "=".
std::string EncodeBase64(std::string_view bytes);

// Encodes `bytes` in the URL-safe alphabet ("-" and "_" in place of "+" and
// "/") with no "=" padding.
std::string EncodeBase64Url(std::string_view bytes);

}  // namespace zrv::text
