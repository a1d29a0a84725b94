/*
 * Stamps every call on the channel with a clock-based reference number and the bearer token,
 * through the AddCallHeaders callback that CreateAuthenticatedChannel installs.
 */
#include "cli/authenticated_channel.h"

namespace zrv::cli {

std::string ReferenceNumber(std::chrono::system_clock::time_point now) {
  using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  // floor rounds toward earlier times, so a pre-epoch instant is not rounded up; adding the offset
  // makes the count start at 0001-01-01.
  const int64_t ticks =
      std::chrono::floor<Ticks>(now.time_since_epoch()).count() + kUnixEpochTicks;
  return "zrv-cli-" + std::to_string(ticks);
}

void AddCallHeaders::operator()(transport::Metadata& headers) const {
  headers.push_back({"reference-number", ReferenceNumber(std::chrono::system_clock::now())});
  headers.push_back({"authorization", "Bearer " + token_});
}

transport::Channel CreateAuthenticatedChannel(const uri::Uri& uri, const std::string& token) {
  transport::ChannelOptions options;
  options.tls = uri.scheme == "https";
  options.call_headers = AddCallHeaders(token);
  return transport::Channel(uri, std::move(options));
}

}  // namespace zrv::cli
