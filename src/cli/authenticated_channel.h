// The channel of the face commands: every call on it carries, in this order,
// "reference-number" ("zrv-cli-" and the UTC clock in ticks of 100 ns since
// 0001-01-01) and "authorization" ("Bearer " and the token).
//
// TLS when the URI's scheme is "https" (the parser lower-cases schemes), else
// plaintext; the headers go on every call either way. Besides "http", a scheme
// that gRPC resolves itself (e.g. "dns", "unix") is used as the target; any
// other throws transport::UnsupportedSchemeError. A transport::Runtime must
// outlive the channel.
#pragma once

#include <chrono>
#include <string>

#include "platform/uri/uri.h"
#include "transport/channel.h"
#include "transport/metadata.h"

namespace zrv::cli {

// 100-ns ticks from 0001-01-01T00:00:00 UTC to the Unix epoch.
inline constexpr int64_t kUnixEpochTicks = 621355968000000000;

// "zrv-cli-" followed by the decimal ticks of `now`.
std::string ReferenceNumber(std::chrono::system_clock::time_point now);

// The call credentials' callback: holds the token for the channel's lifetime
// and appends the two headers to each call's request headers.
class AddCallHeaders {
 public:
  explicit AddCallHeaders(std::string token) : token_(std::move(token)) {}
  void operator()(transport::Metadata& headers) const;

 private:
  std::string token_;
};

transport::Channel CreateAuthenticatedChannel(const uri::Uri& uri, const std::string& token);

}  // namespace zrv::cli
