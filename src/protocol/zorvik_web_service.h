// The client side of the service zorvik.services.v1.ZorvikWebService.
//
// ZorvikWebServiceClient makes the service's two unary calls on a channel that
// its caller owns and keeps alive for the stub and its calls. A call starts at
// once and runs in the background; its handle gives the response, the response
// headers and, once the call has ended, the trailers. No deadline, no extra
// headers: any per-call headers come from the channel's call credentials.
#pragma once

#include <optional>
#include <string_view>

#include "protocol/marshalling.h"
#include "transport/channel.h"
#include "transport/metadata.h"
#include "transport/unary_call.h"
#include "zrv.pb.h"

namespace zrv::protocol {

inline constexpr std::string_view kZorvikWebServiceName = "zorvik.services.v1.ZorvikWebService";
inline constexpr std::string_view kLivenessDetectionMethod =
    "/zorvik.services.v1.ZorvikWebService/LivenessDetection";
inline constexpr std::string_view kVelmarkMethod = "/zorvik.services.v1.ZorvikWebService/Velmark";

// One call in flight. Used from one thread at a time; destroying it before the
// call ended cancels the call.
template <typename TResponse>
class AsyncUnaryCall {
 public:
  explicit AsyncUnaryCall(transport::UnaryCall call) : call_(std::move(call)) {}

  // Waits for the end of the call. Throws transport::RpcException when the
  // call failed or its response could not be decoded.
  const TResponse& Response() {
    if (!response_) {
      TResponse response;
      DeserializeResponse(call_.Finish(), response);
      response_ = std::move(response);
    }
    return *response_;
  }

  // Waits for the response headers; arrival order, "-bin" values as bytes.
  const transport::Metadata& ResponseHeaders() { return call_.ResponseHeaders(); }

  // The trailers of the ended call; throws transport::CallNotCompletedError
  // with "Can't get the call trailers because the call has not completed
  // successfully." before Response() has seen the call end.
  const transport::Metadata& Trailers() const { return call_.Trailers(); }

 private:
  transport::UnaryCall call_;
  std::optional<TResponse> response_;
};

class ZorvikWebServiceClient {
 public:
  explicit ZorvikWebServiceClient(transport::Channel& channel) : channel_(channel) {}

  AsyncUnaryCall<zorvik::services::v1::LivenessDetectionResponse> LivenessDetectionAsync(
      const zorvik::services::v1::LivenessDetectionRequest& request);

  AsyncUnaryCall<zorvik::services::v1::VelmarkResponse> VelmarkAsync(
      const zorvik::services::v1::VelmarkRequest& request);

 private:
  transport::Channel& channel_;
};

}  // namespace zrv::protocol
