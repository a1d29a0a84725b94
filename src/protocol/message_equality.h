// Value equality of protobuf messages, for any message type.
//
// Two messages are equal when they are of the same type, every field holds
// equal values and their unknown fields are equal. Doubles and floats compare
// by bit pattern (0.0 differs from -0.0; a NaN equals a NaN of the same bits);
// a sub-message that is present differs from an absent one, even when all its
// fields are at their defaults; lists compare element by element in order.
// Unknown fields compare per field number and wire type: the same numbers, and
// for each the same values of each wire type in the order they arrived, the
// interleaving of different numbers and types aside.
#pragma once

#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

namespace zrv::protocol {

bool MessagesEqual(const google::protobuf::Message& a, const google::protobuf::Message& b);

bool UnknownFieldSetsEqual(const google::protobuf::UnknownFieldSet& a,
                           const google::protobuf::UnknownFieldSet& b);

}  // namespace zrv::protocol
