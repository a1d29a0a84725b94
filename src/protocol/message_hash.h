// A 32-bit hash of protobuf messages that agrees with MessagesEqual.
//
// Starts at 1 and folds in, by exclusive or, each field that is not at its
// default (a double equal to 0.0, -0.0 included, counts as default) and the
// hash of the unknown fields when there are any; a message with every field at
// its default and no unknown fields hashes to 1. Integers and enumerations add
// their 32-bit pattern, a true bool 1, a double the exclusive or of its two
// 32-bit halves, bytes 23 then h * 31 + byte, a list 0 then h * 31 + element,
// a sub-message its own hash. All arithmetic wraps modulo 2^32.
//
// Strings hash under a seed drawn at random once per process, so a hash that
// covers a non-empty string differs from run to run: never store or send one.
#pragma once

#include <cstdint>
#include <string_view>

#include <google/protobuf/message.h>
#include <google/protobuf/unknown_field_set.h>

namespace zrv::protocol {

int32_t MessageHash(const google::protobuf::Message& message);

int32_t UnknownFieldSetHash(const google::protobuf::UnknownFieldSet& set);

// The seeded hash of a text, the same for the same text within one process.
int32_t StringHash(std::string_view text);

// 23, then h * 31 + each byte.
int32_t ByteStringHash(std::string_view bytes);

}  // namespace zrv::protocol
