// `healthcheck`: the standard gRPC health service, asked about "liveness" and,
// from Detailed up, "readiness", one after the other, on a channel without
// credentials.
#include <string>

#include "cli/commands.h"
#include "grpc/health/v1/health.pb.h"
#include "platform/console/console.h"
#include "platform/uri/uri.h"
#include "protocol/marshalling.h"
#include "protocol/print_name.h"
#include "transport/channel.h"
#include "transport/runtime.h"

namespace zrv::cli {
namespace {

// The full method path of the standard health service's Check RPC, started directly on the channel
// with a serialized request.
constexpr char kCheckMethod[] = "/grpc.health.v1.Health/Check";

grpc::health::v1::HealthCheckResponse Check(transport::Channel& channel,
                                            const std::string& service) {
  grpc::health::v1::HealthCheckRequest request;
  request.set_service(service);
  transport::UnaryCall call =
      channel.StartUnaryCall(kCheckMethod, protocol::SerializeToSlice(request));
  grpc::health::v1::HealthCheckResponse response;
  protocol::DeserializeResponse(call.Finish(), response);
  return response;
}

void CheckAndPrint(transport::Channel& channel, const std::string& service,
                   const std::string& host, Verbosity verbosity) {
  // The check runs at every verbosity, so Quiet still makes the call; only the printed line
  // depends on the level.
  const auto response = Check(channel, service);
  if (AboveQuiet(verbosity)) {
    console::WriteLine(console::Stream::kOut, "ZRV gRPC " + service + "-check @ " + host +
                                                  ": " + protocol::PrintName(response.status()));
  }
}

}  // namespace

void HealthCheckAsync(const std::string& host, Verbosity verbosity) {
  const uri::Uri address = uri::ParseAbsoluteUri(host);
  // Unlike the face commands, only http and https are accepted here; a "dns:" address, for
  // example, throws before any runtime or channel exists.
  if (address.scheme != "http" && address.scheme != "https") {
    throw transport::UnsupportedSchemeError("The address must use the http or https scheme, not '" +
                                            address.scheme + "'.");
  }
  // The runtime is declared before the channel, so it is destroyed after the channel and outlives
  // it as a Runtime must.
  transport::Runtime runtime;
  transport::ChannelOptions options;
  options.tls = address.scheme == "https";
  transport::Channel channel(address, std::move(options));
  CheckAndPrint(channel, "liveness", host, verbosity);
  // readiness is asked second, on the same channel, and only from Detailed (3) up, so levels 0 to
  // 2 and negative levels stop after liveness.
  if (AboveNormal(verbosity)) CheckAndPrint(channel, "readiness", host, verbosity);
}

}  // namespace zrv::cli
