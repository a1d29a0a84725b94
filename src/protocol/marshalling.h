// Messages to and from the payload of a gRPC message.
//
// A request is sized once and encoded once, straight into the slice that the
// transport sends. A response is decoded from the received segments in place,
// without joining them.
#pragma once

#include <span>
#include <string_view>

#include <google/protobuf/message.h>

#include "transport/slice.h"

namespace zrv::protocol {

// Throws std::length_error for a message of 2 GiB or more, which protobuf
// cannot encode.
transport::Slice SerializeToSlice(const google::protobuf::MessageLite& message);

// Replaces `message` with the decoded payload. A payload that is not a valid
// encoding of the message throws transport::RpcException with code Internal
// and the detail "Failed to deserialize response message.".
void DeserializeResponse(std::span<const std::string_view> payload,
                         google::protobuf::Message& message);

}  // namespace zrv::protocol
