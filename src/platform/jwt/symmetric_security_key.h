// A symmetric signing key: the raw key bytes, never empty.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zrv::jwt {

class EmptyKeyError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class SymmetricSecurityKey {
 public:
  // The name under which messages refer to this kind of key.
  static constexpr std::string_view kTypeName = "SymmetricSecurityKey";

  // Throws EmptyKeyError when `bytes` is empty.
  explicit SymmetricSecurityKey(std::string bytes);

  const std::string& bytes() const { return bytes_; }
  size_t size_in_bits() const { return bytes_.size() * 8; }

 private:
  std::string bytes_;
};

}  // namespace zrv::jwt
