// Decoding of a whole message from a payload held in segments.
//
// The segments are read in place, never joined on the normal path. Text in a
// `string` field that is not well-formed UTF-8 does not fail the decode: each
// maximal ill-formed subsequence becomes U+FFFD, and every other field, the
// unknown fields included, is kept as it arrived.
#pragma once

#include <span>
#include <string_view>

#include <google/protobuf/message.h>

namespace zrv::protocol {

// Clears `message` and decodes the concatenation of `segments` into it.
// Returns false when the bytes are not a valid encoding of the message.
bool ParseTolerant(std::span<const std::string_view> segments,
                   google::protobuf::Message& message);

}  // namespace zrv::protocol
