/*
 * Wraps raw key bytes and refuses an empty string at construction, so every key reports a non-zero
 * bit size.
 */
#include "platform/jwt/symmetric_security_key.h"

#include <utility>

namespace zrv::jwt {

SymmetricSecurityKey::SymmetricSecurityKey(std::string bytes)
    : bytes_(std::move(bytes)) {
  if (bytes_.empty()) {
    throw EmptyKeyError("IDX10703: Cannot create a '" + std::string(kTypeName) +
                        "', key length is zero.");
  }
}

}  // namespace zrv::jwt
