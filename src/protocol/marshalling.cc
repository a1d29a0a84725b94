/*
 * Moves messages into and out of gRPC payloads. A request is sized by ByteSizeLong and encoded
 * into one freshly allocated slice; a response goes to ParseTolerant, and its failure becomes an
 * Internal RPC error.
 */
#include "protocol/marshalling.h"

#include <climits>
#include <stdexcept>

#include "protocol/tolerant_parse.h"
#include "transport/rpc_exception.h"

namespace zrv::protocol {

transport::Slice SerializeToSlice(const google::protobuf::MessageLite& message) {
  const size_t size = message.ByteSizeLong();
  if (size > static_cast<size_t>(INT_MAX)) {
    throw std::length_error("The request message of " + std::to_string(size) +
                            " bytes exceeds the 2 GB limit of the message encoding.");
  }
  transport::Slice payload = transport::Slice::Allocate(size);
  // This writes using the sizes cached by ByteSizeLong above, so the message must not change in
  // between.
  message.SerializeWithCachedSizesToArray(payload.data());
  return payload;
}

void DeserializeResponse(std::span<const std::string_view> payload,
                         google::protobuf::Message& message) {
  if (!ParseTolerant(payload, message)) {
    throw transport::RpcException(transport::StatusCode::kInternal,
                                  "Failed to deserialize response message.");
  }
}

}  // namespace zrv::protocol
