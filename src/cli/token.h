// The bearer token of the face commands: a JSON Web Token in compact JWS form,
// signed with HS512 under the operator's key.
//
// The header is {"alg":"HS512","typ":"JWT"}; the payload holds, in this order,
// "sub" (the client id, also when empty), "nbf", "exp" and "iat" (whole
// seconds since the Unix epoch, 0 for times at or before it; "exp" is "nbf"
// plus `minutes` * 60), "iss" (the client id, left out when empty) and "aud"
// ("ZRV"). The token is a function of its inputs and the clock reading alone.
//
// Failures, in the order they are checked:
//   jwt::InvalidBase64Error            `key` is not standard base64
//   jwt::EmptyKeyError                 `key` decodes to no bytes
//   TokenLifetimeError                 `minutes` is not positive
//   jwt::KeyTooSmallForAlgorithmError  the key has fewer than 16 bytes
//   jwt::KeyTooSmallForHashError       the key has fewer than 64 bytes
#pragma once

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace zrv::cli {

class TokenLifetimeError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Reads the UTC clock once for "now".
std::string GenerateToken(const std::string& client_id, const std::string& key,
                          int32_t minutes);

// The same with "now" given.
std::string GenerateToken(const std::string& client_id, const std::string& key,
                          int32_t minutes, std::chrono::system_clock::time_point now);

}  // namespace zrv::cli
