// JWS signatures with the "HS512" algorithm: HMAC-SHA-512 under a symmetric
// key of at least 512 bits. Messages about a refused key name its size in
// bits and never its bytes.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/jwt/symmetric_security_key.h"

namespace zrv::jwt {

inline constexpr std::string_view kHs512 = "HS512";

// The key is below the smallest size any HMAC signature accepts (128 bits).
class KeyTooSmallForAlgorithmError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The key is at least 128 bits but below the 512 bits HMAC-SHA-512 needs.
class KeyTooSmallForHashError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

// The 64 signature bytes of `signing_input`. Throws
// KeyTooSmallForAlgorithmError for a key under 128 bits and
// KeyTooSmallForHashError for one under 512 bits.
std::string SignHs512(const SymmetricSecurityKey& key, std::string_view signing_input);

}  // namespace zrv::jwt
