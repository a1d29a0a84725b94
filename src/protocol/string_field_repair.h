// Repair of ill-formed UTF-8 inside the wire encoding of a message.
//
// Walks the encoding with the message type's descriptor and rewrites the
// payload of each `string` field of a proto3 message type (in sub-messages
// too) that is not well-formed UTF-8, each maximal ill-formed subsequence
// becoming U+FFFD, with the lengths around it adjusted. Everything else is
// copied byte for byte: other fields, unknown fields and groups, and known
// numbers that arrive under an unexpected wire type.
#pragma once

#include <string>
#include <string_view>

#include <google/protobuf/descriptor.h>

namespace zrv::protocol {

enum class StringRepair {
  kMalformed,  // the bytes are no valid wire encoding; nothing to repair
  kUnchanged,  // every string field already held well-formed UTF-8
  kRepaired,   // `repaired` holds the encoding with the strings repaired
};

StringRepair RepairStringFields(std::string_view wire,
                                const google::protobuf::Descriptor& type,
                                std::string& repaired);

}  // namespace zrv::protocol
