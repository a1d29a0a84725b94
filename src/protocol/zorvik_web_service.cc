/*
 * Starts each of the two unary calls. The request is encoded with SerializeToSlice and sent on the
 * caller's channel under the method's full path, and the returned transport call is wrapped in an
 * AsyncUnaryCall that decodes the response type on demand.
 */
#include "protocol/zorvik_web_service.h"

namespace zrv::protocol {

using zorvik::services::v1::LivenessDetectionRequest;
using zorvik::services::v1::LivenessDetectionResponse;
using zorvik::services::v1::VelmarkRequest;
using zorvik::services::v1::VelmarkResponse;

AsyncUnaryCall<LivenessDetectionResponse> ZorvikWebServiceClient::LivenessDetectionAsync(
    const LivenessDetectionRequest& request) {
  return AsyncUnaryCall<LivenessDetectionResponse>(
      channel_.StartUnaryCall(kLivenessDetectionMethod, SerializeToSlice(request)));
}

AsyncUnaryCall<VelmarkResponse> ZorvikWebServiceClient::VelmarkAsync(
    const VelmarkRequest& request) {
  return AsyncUnaryCall<VelmarkResponse>(
      channel_.StartUnaryCall(kVelmarkMethod, SerializeToSlice(request)));
}

}  // namespace zrv::protocol
