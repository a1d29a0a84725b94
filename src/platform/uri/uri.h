// Absolute URIs, as the --host option gives a service address.
//
// ParseAbsoluteUri accepts only an absolute URI (RFC 3986: a scheme, ":" and
// the rest) and throws UriFormatError otherwise; a bare host name such as
// "localhost" is not one. The scheme is lower-cased; for "http" and "https" the
// host is lower-cased too and must not be empty. An IPv6 literal keeps its
// square brackets in `host`.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zrv::uri {

class UriFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Uri {
  std::string text;               // the text that was parsed, unchanged
  std::string scheme;             // lower case
  std::string host;               // "[::1]" for an IPv6 literal; may be empty
  std::optional<uint16_t> port;   // as given; empty when the URI names none

  // 80 for "http", 443 for "https", empty for any other scheme.
  std::optional<uint16_t> DefaultPort() const;

  // The given port, else the scheme's default.
  std::optional<uint16_t> EffectivePort() const;

  // The host, then ":" and the port only when a port is given and differs
  // from the scheme's default: "example.com", "example.com:8443", "[::1]:5000".
  std::string Authority() const;
};

Uri ParseAbsoluteUri(std::string_view text);

}  // namespace zrv::uri
